#pragma once
// The player's settings beyond the music switch: music and effects volume, full screen, the frame-rate
// figures, the follow camera's distance and height, steering sensitivity, the speedometer and the ghost. Each is a whole number kept in
// the preference store under its own key; a store that never saw a setting gives its default. Setting a
// value holds it to its range, stores it and applies it at once; the ride reads the camera and steering
// figures at the moment of use.

#include <string>
#include <string_view>

namespace settings {

enum class Setting {
    MusicVolume,     ///< 0..100 % of the music's own loudness
    EffectsVolume,   ///< 0..100 % of every other sound
    CameraDistance,  ///< 80..200 % of the follow view's distance behind the bicycle
    CameraHeight,    ///< 50..170 % of the follow view's height above it
    Steering,        ///< 50..150 %: how far a steering input turns the handlebar
    FullScreen,      ///< 0 window, 1 the whole screen
    FrameRate,       ///< 0 hidden, 1 the frame-rate figures shown
    Quality,         ///< the picture quality: 1 low, 2 medium, 3 high (kept under "QualityLevel")
    RenderScale,     ///< 50..100 % of the window's size the 3D scene is drawn at (the level's own when unset)
    Speedometer,     ///< 0 hidden, 1 the ride's speed shown in km/h (kept as "SpeedometerOff", 1 hides it)
    GhostRiders,     ///< 0 off, 1 the ghost of the best run rides (kept as "GhostRiderOff", 1 switches off)
    Language,        ///< 0 the system's language, 1.. a shipped one (fw::lang::Languages() order, 1 English)
    Vibration,       ///< 0 off, 1 a short buzz on a crash (unset: on with the on-screen controls, else off)
    Count
};
inline constexpr int kSettingCount = static_cast<int>(Setting::Count);

/// What a setting is: its preference key, its name on the panel, its range, step and default.
struct SettingInfo {
    std::string_view key;
    const char* label;
    int min, max, step, def;
    /// An on/off setting kept the other way round: the stored key says "off" (a store that never saw it
    /// reads 0, so the setting is on; any other stored value is off).
    bool storedAsOff = false;
    /// The name of the panel's on/off button of this setting, when it has one of its own.
    const char* toggleName = nullptr;
    /// True for a setting that is only on or off.
    bool onOff() const { return min == 0 && max == 1; }
    /// True for a setting shown as one button that goes round its values (on/off, the language).
    bool cycles() const { return onOff() || key == "Language"; }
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
/// The language the game shows: the player's choice, or the system's while there is none.
std::string_view LanguageCode();
/// The value as the panel shows it ("80 %", "On", "Deutsch").
std::string ValueText(Setting s, int value);

/// Factors the ride reads (1 at the defaults). The follow camera's are held to what keeps the rider in
/// the picture on every map (distance 80..200 %, height 50..170 %).
float CameraDistanceFactor();
float CameraHeightFactor();
float SteeringFactor();
/// A crash buzzes the device (the Vibration setting).
bool VibrateOnCrash();

}  // namespace settings
