#include "game/state/GameSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/input/OnScreenControls.h"
#include "engine/platform/Lang.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "game/state/KeyBindings.h"
#include "game/state/QualityLevel.h"
#include "game/state/StoredValues.h"

namespace settings {
namespace {

const std::array<SettingInfo, kSettingCount> kInfo = {{
    {"MusicVolume", "Music volume", 0, 100, 10, 100},
    {"EffectsVolume", "Effects volume", 0, 100, 10, 100},
    // The follow camera's ranges keep the rider in the picture on every level of every map (closer than 70 %
    // the rider drops out of the picture from 130 % height up; tests/unit/content/gameplay/
    // FollowCameraLimitsTest.cpp, with one step to spare each way).
    {"CameraDistance", "Camera distance", 80, 200, 10, 100},
    {"CameraHeight", "Camera height", 50, 170, 10, 100},
    {"SteeringSensitivity", "Steering", 50, 150, 10, 100},
    {"FullScreen", "Full screen", 0, 1, 1, 0},
    {"ShowFrameRate", "Frame rate", 0, 1, 1, 0},
    {"QualityLevel", "Quality", 1, 3, 1, static_cast<int>(quality::kDefault)},
    {"RenderScale", "Render scale", 50, 100, 5, 100},
    {"SpeedometerOff", "Speedometer", 0, 1, 1, 1, true, "SpeedometerToggle"},
    {"GhostRiderOff", "Ghost rider", 0, 1, 1, 1, true, "GhostRiderToggle"},
    {"Language", "Language", 0, 10, 1, 0},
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
    if (i.storedAsOff) return stored::Read(i.key) != 0 ? 0 : 1;
    return stored::ReadIn(i.key, {i.min, i.max, stored::Beyond::Clamp});
}

void Set(Setting s, int value) {
    const SettingInfo& i = Info(s);
    if (s == Setting::Quality)
        quality::Store(static_cast<quality::Level>(std::clamp(value, i.min, i.max)));
    else if (i.storedAsOff)
        fw::PlayerPrefs::SetInt(i.key, value > 0 ? 0 : 1);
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
    if (i.cycles()) {
        const int count = i.max - i.min + 1;
        Set(s, i.min + ((Get(s) - i.min + (direction < 0 ? -1 : 1)) % count + count) % count);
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
        case Setting::Language:
            fw::lang::Use(LanguageCode());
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

std::string_view LanguageCode() {
    const auto languages = fw::lang::Languages();
    const int n = Get(Setting::Language);
    if (n >= 1 && n <= static_cast<int>(languages.size()))
        return languages[static_cast<std::size_t>(n - 1)].code;
    return fw::lang::SystemLanguage();
}

std::string ValueText(Setting s, int value) {
    if (Info(s).onOff()) return value ? fw::Tr("settings.on") : fw::Tr("settings.off");
    if (s == Setting::Quality) {
        const char* names[] = {"settings.quality.low", "settings.quality.medium", "settings.quality.high"};
        return fw::Tr(names[std::clamp(value, 1, 3) - 1]);
    }
    if (s == Setting::Language) {
        const auto languages = fw::lang::Languages();
        if (value >= 1 && value <= static_cast<int>(languages.size()))
            return std::string(languages[static_cast<std::size_t>(value - 1)].name);
        return fw::Tr("settings.language.system");
    }
    return fw::Tr("settings.percent", std::to_string(value));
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
