#pragma once
// The player's settings beyond the music switch: music and effects volume, full screen, the frame-rate
// figures, the follow camera's distance and height, and steering sensitivity. Each is a whole number kept in
// the preference store under its own key; a store that never saw a setting gives its default. Setting a
// value holds it to its range, stores it and applies it at once; the ride reads the camera and steering
// figures at the moment of use.

#include <string>
#include <string_view>

namespace settings {

enum class Setting {
    MusicVolume,     ///< 0..100 % of the music's own loudness
    EffectsVolume,   ///< 0..100 % of every other sound
    CameraDistance,  ///< 50..200 % of the follow view's distance behind the bicycle
    CameraHeight,    ///< 50..200 % of the follow view's height above it
    Steering,        ///< 50..150 %: how far a steering input turns the handlebar
    FullScreen,      ///< 0 window, 1 the whole screen
    FrameRate,       ///< 0 hidden, 1 the frame-rate figures shown
    Quality,         ///< the picture quality: 1 low, 2 medium, 3 high (kept under "QualityLevel")
    RenderScale,     ///< 50..100 % of the window's size the 3D scene is drawn at (the level's own when unset)
    Vibration,       ///< 0 off, 1 a short buzz on a crash (unset: on with the on-screen controls, else off)
    Count
};
inline constexpr int kSettingCount = static_cast<int>(Setting::Count);

/// What a setting is: its preference key, its name on the panel, its range, step and default.
struct SettingInfo {
    std::string_view key;
    const char* label;
    int min, max, step, def;
    /// True for a setting that is only on or off.
    bool onOff() const { return min == 0 && max == 1; }
};
const SettingInfo& Info(Setting s);

/// The stored value, the default when never written; a value outside the range (an edited store) is held
/// to it.
int Get(Setting s);
/// Holds `value` to the range, stores it and applies it.
void Set(Setting s, int value);
/// One step up (+1) or down (-1), held to the range; on/off settings flip.
void Step(Setting s, int direction);
/// Gives the engine the stored value (volumes to the mixer, full screen and frame-rate figures to the
/// window).
void Apply(Setting s);
/// Applies every setting and the stored key bindings (when the game starts).
void ApplyAll();
/// Stores the full-screen and frame-rate settings as the window keys (F11, F3) last left them.
void KeepWindowKeys();
/// The value as the panel shows it ("80 %", "On").
std::string ValueText(Setting s, int value);

/// Factors the ride reads (1 at the defaults).
float CameraDistanceFactor();
float CameraHeightFactor();
float SteeringFactor();
/// A crash buzzes the device (the Vibration setting).
bool VibrateOnCrash();

}  // namespace settings
