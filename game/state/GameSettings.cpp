#include "game/state/GameSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/input/OnScreenControls.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "game/state/KeyBindings.h"
#include "game/state/QualityLevel.h"

namespace settings {
namespace {

const std::array<SettingInfo, kSettingCount> kInfo = {{
    {"MusicVolume", "Music volume", 0, 100, 10, 100},
    {"EffectsVolume", "Effects volume", 0, 100, 10, 100},
    {"CameraDistance", "Camera distance", 50, 200, 10, 100},
    {"CameraHeight", "Camera height", 50, 200, 10, 100},
    {"SteeringSensitivity", "Steering", 50, 150, 10, 100},
    {"FullScreen", "Full screen", 0, 1, 1, 0},
    {"ShowFrameRate", "Frame rate", 0, 1, 1, 0},
    {"QualityLevel", "Quality", 1, 3, 1, static_cast<int>(quality::kDefault)},
    {"RenderScale", "Render scale", 50, 100, 5, 100},
    {"Vibration", "Vibration", 0, 1, 1, 0},
}};

// The render scale of the stored quality level, in per cent.
int LevelScale() {
    return static_cast<int>(std::lround(quality::Figures(quality::Stored()).renderScale * 100.0f));
}

float Percent(Setting s) {
    return static_cast<float>(Get(s)) / 100.0f;
}

}  // namespace

const SettingInfo& Info(Setting s) {
    return kInfo[static_cast<std::size_t>(s)];
}

int Get(Setting s) {
    const SettingInfo& i = Info(s);
    if (s == Setting::Quality) return static_cast<int>(quality::Stored());
    if (s == Setting::RenderScale && !fw::PlayerPrefs::HasKey(i.key)) return LevelScale();
    // A phone buzzes on a crash unless the player turns it off; a desktop (no motor) only when asked to.
    if (s == Setting::Vibration && !fw::PlayerPrefs::HasKey(i.key))
        return fw::OnScreenControls::Visible() ? 1 : 0;
    if (!fw::PlayerPrefs::HasKey(i.key)) return i.def;
    return std::clamp(fw::PlayerPrefs::GetInt(i.key), i.min, i.max);
}

void Set(Setting s, int value) {
    const SettingInfo& i = Info(s);
    if (s == Setting::Quality)
        quality::Store(static_cast<quality::Level>(std::clamp(value, i.min, i.max)));
    else
        fw::PlayerPrefs::SetInt(i.key, std::clamp(value, i.min, i.max));
    Apply(s);
}

void Step(Setting s, int direction) {
    const SettingInfo& i = Info(s);
    if (i.onOff()) {
        Set(s, Get(s) ? 0 : 1);
        return;
    }
    Set(s, Get(s) + (direction < 0 ? -i.step : i.step));
}

void Apply(Setting s) {
    switch (s) {
        case Setting::MusicVolume:
            fw::AudioListener::musicVolume = Percent(s);
            break;
        case Setting::EffectsVolume:
            fw::AudioListener::effectsVolume = Percent(s);
            break;
        case Setting::FullScreen:
            fw::SetFullScreen(Get(s) != 0);
            break;
        case Setting::FrameRate:
            fw::SetFrameRateShown(Get(s) != 0);
            break;
        case Setting::Quality:
            // The level's figures, then the player's own render scale over them when there is one.
            quality::ApplyStored();
            Apply(Setting::RenderScale);
            break;
        case Setting::RenderScale:
            if (fw::PlayerPrefs::HasKey(Info(s).key)) fw::RenderSystem::quality.renderScale = Percent(s);
            break;
        default:
            break;  // read by the ride when it needs them
    }
}

void ApplyAll() {
    for (int i = 0; i < kSettingCount; ++i) Apply(static_cast<Setting>(i));
    keybindings::ApplyStored();
}

void KeepWindowKeys() {
    // F11 and F3 switch the window and the figures directly; the store follows what is in force.
    auto keep = [](Setting s, bool live) {
        if ((Get(s) != 0) != live) fw::PlayerPrefs::SetInt(Info(s).key, live ? 1 : 0);
    };
    keep(Setting::FullScreen, fw::FullScreen());
    keep(Setting::FrameRate, fw::FrameRateShown());
}

std::string ValueText(Setting s, int value) {
    if (Info(s).onOff()) return value ? "On" : "Off";
    if (s == Setting::Quality) {
        const char* names[] = {"Low", "Medium", "High"};
        return names[std::clamp(value, 1, 3) - 1];
    }
    return std::to_string(value) + " %";
}

float CameraDistanceFactor() {
    return Percent(Setting::CameraDistance);
}
float CameraHeightFactor() {
    return Percent(Setting::CameraHeight);
}
float SteeringFactor() {
    return Percent(Setting::Steering);
}
bool VibrateOnCrash() {
    return Get(Setting::Vibration) != 0;
}

}  // namespace settings
