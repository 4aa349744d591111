// The settings panel of the real menu: every setting stored and in force at once, the volumes reaching the
// sound device, the keys rebound, refused and reset, and everything kept for the next run.
#include "MenuFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Lang.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "game/state/GameSettings.h"
#include "game/state/KeyBindings.h"

using settings::Setting;

namespace {

// A device that keeps what it was handed, standing in for the sound card.
class RecordingDevice : public fw::AudioDevice {
public:
    void Submit(const std::vector<fw::MixVoice>& v, float m) override {
        voices = v;
        master = m;
    }
    bool audible() const override { return false; }
    std::vector<fw::MixVoice> voices;
    float master = -1;
};

class SettingsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        auto d = std::make_unique<RecordingDevice>();
        device = d.get();
        fw::AudioSystem::SetDevice(std::move(d));
        settings::ApplyAll();  // as the application does when it starts
    }
    void TearDown() override {
        fw::AudioSystem::SetDevice(nullptr);
        MenuTest::TearDown();
        settings::ApplyAll();  // an empty store: every setting and key back on its default
        fw::RenderSystem::quality = {};
    }
    void OpenSettings() {
        Press("SettingBtn");
        Frames(2);
        ASSERT_TRUE(Active("SettingPannel"));
    }
    // The gain the device was given for the voice of the source on `object`.
    float GainOf(const std::string& object) const {
        fw::GameObject* g = w.FindIncludingInactive(object);
        auto* s = g ? g->GetComponent<fw::AudioSource>() : nullptr;
        if (!s || s->voices().empty()) return -1.0f;
        for (const fw::MixVoice& v : device->voices)
            if (v.serial == s->voices().front().serial) return v.gain;
        return -1.0f;
    }
    static int Id(Setting s) { return static_cast<int>(s); }
    // The page holding the setting's row on show (general, else picture).
    void ShowRowOf(Setting s) {
        const std::string value = "SettingValue_" + std::to_string(Id(s));
        for (const char* page : {"SettingsPageBtn_0", "SettingsPageBtn_2"})
            if (!Active(value)) Press(page);
        ASSERT_TRUE(Active(value)) << value << " is on no page";
    }
    void Down(Setting s) {
        ShowRowOf(s);
        Press("SettingDownBtn_" + std::to_string(Id(s)));
    }
    void Up(Setting s) {
        ShowRowOf(s);
        const char* own = settings::Info(s).toggleName;
        Press(own ? std::string(own) : "SettingUpBtn_" + std::to_string(Id(s)));
    }
    std::string Value(Setting s) const { return TextOf("SettingValue_" + std::to_string(Id(s))); }
    // A key typed on the keyboard, seen in the next frame.
    void Type(fw::KeyCode k) {
        fw::Input::FeedKey(k, true, fw::Input::kKeyboard);
        Frames(1);
        fw::Input::FeedKey(k, false, fw::Input::kKeyboard);
        Frames(1);
    }

    RecordingDevice* device = nullptr;
};

}  // namespace

// Each setting's buttons store the new value under its own key, show it and put it in force in the same
// frame; the values stop at the ends of their ranges.
TEST_F(SettingsTest, EverySettingIsStoredShownAndInForceAtOnce) {
    Menu();
    OpenSettings();
    struct Case {
        Setting setting;
        const char* key;
        int steps;  // presses of + (negative: of -)
        int stored;
        const char* shown;
        std::function<float()> inForce;
        float expected;
    };
    const Case cases[] = {
        {Setting::MusicVolume, "MusicVolume", -3, 70, "70 %", [] { return fw::AudioListener::musicVolume; },
         0.7f},
        {Setting::EffectsVolume, "EffectsVolume", -12, 0, "0 %",
         [] { return fw::AudioListener::effectsVolume; }, 0.0f},
        {Setting::CameraDistance, "CameraDistance", 5, 150, "150 %",
         [] { return settings::CameraDistanceFactor(); }, 1.5f},
        {Setting::CameraHeight, "CameraHeight", -20, 50, "50 %",
         [] { return settings::CameraHeightFactor(); }, 0.5f},
        {Setting::Steering, "SteeringSensitivity", 9, 150, "150 %", [] { return settings::SteeringFactor(); },
         1.5f},
        {Setting::FullScreen, "FullScreen", 1, 1, "On", [] { return fw::FullScreen() ? 1.0f : 0.0f; }, 1.0f},
        {Setting::FrameRate, "ShowFrameRate", 3, 1, "On", [] { return fw::FrameRateShown() ? 1.0f : 0.0f; },
         1.0f},
        {Setting::Quality, "QualityLevel", -3, 1, "Low", [] { return fw::RenderSystem::quality.renderScale; },
         0.5f},
        {Setting::RenderScale, "RenderScale", 2, 60, "60 %",
         [] { return fw::RenderSystem::quality.renderScale; }, 0.6f},
        // Kept the other way round: switching them off stores 1 under their "...Off" key.
        {Setting::Speedometer, "SpeedometerOff", 1, 1, "Off",
         [] { return static_cast<float>(settings::Get(Setting::Speedometer)); }, 0.0f},
        {Setting::GhostRiders, "GhostRiderOff", 3, 1, "Off",
         [] { return static_cast<float>(settings::Get(Setting::GhostRiders)); }, 0.0f},
        {Setting::Vibration, "Vibration", 1, 1, "On", [] { return settings::VibrateOnCrash() ? 1.0f : 0.0f; },
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(fw::PlayerPrefs::HasKey(c.key)) << "nothing is written before the player changes it";
        for (int i = 0; i < std::abs(c.steps); ++i) c.steps > 0 ? Up(c.setting) : Down(c.setting);
        EXPECT_EQ(Pref(c.key), c.stored);
        EXPECT_FLOAT_EQ(c.inForce(), c.expected);
        Frames(1);
        EXPECT_EQ(Value(c.setting), c.shown);
    }
}

// The language row goes round the system's language and the shipped ones; the choice is stored under its
// own key and every text on screen, the panel's and the menu's under it, is in the new language at once.
TEST_F(SettingsTest, TheLanguageIsChosenStoredAndInForceAtOnce) {
    Menu();
    OpenSettings();
    const Setting l = Setting::Language;
    EXPECT_EQ(Value(l), "System");
    EXPECT_EQ(TextOf("SettingBoxTitle"), "Settings");
    Up(l);  // English
    Up(l);  // Spanish
    EXPECT_EQ(Pref("Language"), 2);
    EXPECT_EQ(fw::lang::Current(), "es");
    Frames(1);
    EXPECT_EQ(Value(l), "Español");
    EXPECT_EQ(TextOf("SettingBoxTitle"), "Ajustes");
    EXPECT_EQ(TextOf("SettingLabel_" + std::to_string(Id(l))), "Idioma");
    EXPECT_EQ(TextOf("SettingLabel_0"), "Música");
    EXPECT_EQ(Value(Setting::MusicVolume), "100 %");
    EXPECT_EQ(TextOf("MainMenuSubtitle"), "Pedalea  ·  compite  ·  gira");
    // On round the shipped languages to the last one, then back to the system's.
    for (int i = 0; i < 8; ++i) Up(l);
    EXPECT_EQ(Pref("Language"), 10);
    Frames(1);
    EXPECT_EQ(Value(l), "Bahasa Indonesia");
    EXPECT_EQ(TextOf("SettingBoxTitle"), "Pengaturan");
    Up(l);
    EXPECT_EQ(Pref("Language"), 0);
    Frames(1);
    EXPECT_EQ(Value(l), "System");
    EXPECT_EQ(TextOf("SettingBoxTitle"), "Settings");
    settings::Step(l, -1);
    EXPECT_EQ(Pref("Language"), 10);
    // Stored: the next start is in that language; the value 0 follows the system again.
    fw::lang::Reset();
    settings::ApplyAll();
    EXPECT_EQ(fw::lang::Current(), "id");
    fw::PlayerPrefs::SetInt("Language", 0);
    settings::ApplyAll();
    EXPECT_EQ(fw::lang::Current(), "en");
}

// Every row of the panel and every action of the key list has its name in the catalogue.
TEST_F(SettingsTest, EveryRowAndActionIsNamedInTheCatalogue) {
    const std::size_t from = fw::Log::LineCount();
    for (int i = 0; i < settings::kSettingCount; ++i)
        EXPECT_NE(fw::Tr("setting." + std::string(settings::Info(static_cast<Setting>(i)).key)),
                  "setting." + std::string(settings::Info(static_cast<Setting>(i)).key));
    for (int i = 0; i < static_cast<int>(keybindings::Actions().size()); ++i)
        EXPECT_FALSE(keybindings::ActionLabel(i).empty());
    EXPECT_FALSE(fw::Log::Contains("is in no catalogue", from));
}

// The volumes reach the device: the menu's music under the music volume, the buttons' click under the effects
// volume; the sound switch still silences both.
TEST_F(SettingsTest, VolumesReachTheSoundDeviceAndTheSoundSwitchMutesBoth) {
    Menu();
    OpenSettings();
    Frames(1);
    const float music = GainOf("MenuMusic");
    ASSERT_GT(music, 0.0f);
    for (int i = 0; i < 5; ++i) Down(Setting::MusicVolume);
    for (int i = 0; i < 8; ++i) Down(Setting::EffectsVolume);  // each press clicks: louder to softer
    Frames(1);
    EXPECT_NEAR(GainOf("MenuMusic"), music * 0.5f, 1e-5f);
    Down(Setting::EffectsVolume);  // 10 %: this click is heard at a tenth
    Frames(1);
    EXPECT_NEAR(GainOf("MainMenuMusicMannager"), 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(device->master, 1.0f);
    Press("MusicBtnFunction");
    Frames(1);
    EXPECT_FLOAT_EQ(device->master, 0.0f) << "the sound switch turns everything off";
    EXPECT_EQ(Pref("MusicVolume"), 50) << "and leaves the volumes as they were";
}

// The key list in parts: one on show at a time, the first when the page opens, the arrows going round
// both ways, every action in exactly one part; turning gives up a key being waited for, and the key the
// next press brings is then not taken.
TEST_F(SettingsTest, TheKeyListTurnsRoundItsPartsAndGivesUpAWait) {
    Menu();
    OpenSettings();
    Press("SettingsPageBtn_1");
    Frames(1);
    auto shown = [this] {
        std::string parts;
        for (int i = 0; i < 3; ++i)
            if (Active("SettingsKeysPart_" + std::to_string(i))) parts += std::to_string(i);
        return parts + " " + TextOf("KeysPartText");
    };
    EXPECT_EQ(shown(), "0 1/3");
    Press("KeysPartBtn_1");
    EXPECT_EQ(shown(), "1 2/3");
    Press("KeysPartBtn_1");
    Press("KeysPartBtn_1");
    EXPECT_EQ(shown(), "0 1/3") << "on from the last part is the first";
    Press("KeysPartBtn_0");
    EXPECT_EQ(shown(), "2 3/3") << "back from the first part is the last";
    int inParts = 0;
    for (std::size_t i = 0; i < keybindings::Actions().size(); ++i) {
        fw::GameObject* b = w.FindIncludingInactive("RebindKeyBtn_" + std::to_string(i));
        ASSERT_NE(b, nullptr) << i;
        for (int p = 0; p < 3; ++p)
            if (b->transform().IsChildOf(Named("SettingsKeysPart_" + std::to_string(p))->transform()))
                ++inParts;
    }
    EXPECT_EQ(inParts, static_cast<int>(keybindings::Actions().size())) << "every action in one part";

    Press("RebindKeyBtn_20");
    Frames(1);
    EXPECT_EQ(TextOf("KeyText_20"), "...");
    Press("KeysPartBtn_1");
    Type(fw::KeyCode::I);
    EXPECT_NE(TextOf("KeyText_20"), "I") << "the wait was given up";
    EXPECT_NE(TextOf("KeyText_20"), "...");
    Press("SettingsPageBtn_0");
    Press("SettingsPageBtn_1");
    EXPECT_EQ(shown(), "0 1/3") << "the page opens on the first part";
}

// Rebinding: the next key is taken (not pressed), stored and in force; a key another action has, or one the
// menus keep, is refused with a line saying so and changes nothing; Escape keeps the old key; "Reset to
// defaults" puts every action back.
TEST_F(SettingsTest, KeysAreReboundRefusedAndReset) {
    Menu();
    OpenSettings();
    Press("SettingsPageBtn_1");
    Frames(1);
    ASSERT_TRUE(Active("SettingsKeysPage"));
    ASSERT_FALSE(Active("SettingsGeneralPage"));
    const int leanForward = 9;
    ASSERT_STREQ(keybindings::Actions()[leanForward].label, "Lean forwards");

    Press("RebindKeyBtn_9");
    Frames(1);
    EXPECT_EQ(TextOf("KeyText_9"), "...");
    Type(fw::KeyCode::I);
    EXPECT_EQ(Pref("KeyLeanForward"), static_cast<int>(fw::KeyCode::I));
    EXPECT_EQ(TextOf("KeyText_9"), "I");
    fw::Input::FeedKey(fw::KeyCode::I, true, fw::Input::kKeyboard);
    Frames(1);
    EXPECT_TRUE(fw::Input::GetKey(fw::KeyCode::F)) << "I leans forwards now";
    fw::Input::FeedKey(fw::KeyCode::I, false, fw::Input::kKeyboard);

    struct Refusal {
        fw::KeyCode key;
        const char* message;
    } refusals[] = {
        {fw::KeyCode::Q, "Q is already used by Lean left"},
        {fw::KeyCode::W, "W is already used by Pedal (second key)"},
        {fw::KeyCode::Return, "Return is kept for the menus: choose another key"},
        {fw::KeyCode::Escape, "Unchanged: Lean forwards keeps I"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        Press("RebindKeyBtn_9");
        Frames(1);
        Type(r.key);
        EXPECT_EQ(TextOf("KeyBindingMessage"), r.message);
        EXPECT_EQ(Pref("KeyLeanForward"), static_cast<int>(fw::KeyCode::I));
        EXPECT_EQ(TextOf("KeyText_9"), "I");
        EXPECT_TRUE(Active("SettingPannel"))
            << "Escape and Return while waiting are the panel's, not the menu's";
    }

    Press("ResetKeysBtnFunction");
    Frames(1);
    EXPECT_EQ(TextOf("KeyText_9"), "F");
    for (const keybindings::KeyAction& a : keybindings::Actions())
        EXPECT_EQ(Pref(a.key), static_cast<int>(a.gameKey)) << a.key;
    fw::Input::FeedKey(fw::KeyCode::F, true, fw::Input::kKeyboard);
    Frames(1);
    EXPECT_TRUE(fw::Input::GetKey(fw::KeyCode::F));
}

// "Controls" in the menu's settings brings the controls card up again on the next ride.
TEST_F(SettingsTest, ControlsShowsTheControlsCardAgain) {
    SetPref("ControlsCardShown", 1);
    Menu();
    OpenSettings();
    Press("ControlsBtnFunction");
    EXPECT_EQ(Pref("ControlsCardShown"), 0);
}

// Leaving the panel while a key is awaited gives the wait up: the next key is pressed as usual.
TEST_F(SettingsTest, LeavingThePanelGivesUpTheWaitForAKey) {
    Menu();
    OpenSettings();
    Press("SettingsPageBtn_1");
    Frames(1);
    Press("RebindKeyBtn_0");
    Frames(1);
    ASSERT_TRUE(fw::Input::catching());
    Press("BackForAllBtn_1");
    Frames(2);
    EXPECT_FALSE(fw::Input::catching());
    EXPECT_FALSE(fw::PlayerPrefs::HasKey("KeyPedal"));
}

// What the player set is there again in the next run of the application, in force from its start.
TEST_F(SettingsTest, SettingsAndKeysAreKeptForTheNextRun) {
    UseFileStore();
    Menu();
    OpenSettings();
    for (int i = 0; i < 4; ++i) Down(Setting::MusicVolume);
    Up(Setting::Steering);
    Press("SettingsPageBtn_1");
    Press("RebindKeyBtn_0");
    Frames(1);
    Type(fw::KeyCode::T);

    // A new run: what was in force is forgotten, then the start puts the stored settings back.
    fw::AudioListener::musicVolume = 1.0f;
    fw::Input::ResetKeyboardBindings();
    Restart();
    settings::ApplyAll();
    EXPECT_FLOAT_EQ(fw::AudioListener::musicVolume, 0.6f);
    EXPECT_FLOAT_EQ(settings::SteeringFactor(), 1.1f);
    EXPECT_EQ(fw::Input::KeyboardKeyFor(fw::KeyCode::UpArrow), fw::KeyCode::T);
    OpenSettings();
    EXPECT_EQ(Value(Setting::MusicVolume), "60 %");
}

// A store edited by hand: values outside a range are held to it, keys that are no usable key or that an
// earlier action already has fall back to the action's default with an error line.
TEST_F(SettingsTest, AnEditedStoreIsHeldToWhatTheGameCanUse) {
    SetPref("MusicVolume", 250);
    SetPref("CameraHeight", -4);
    SetPref("KeyBrake", static_cast<int>(fw::KeyCode::Escape));
    SetPref("KeyLeanBack", static_cast<int>(fw::KeyCode::UpArrow));  // the pedal's key
    SetPref("KeyHorn", 100000);
    settings::ApplyAll();
    EXPECT_EQ(settings::Get(Setting::MusicVolume), 100);
    EXPECT_EQ(settings::Get(Setting::CameraHeight), 50);
    EXPECT_EQ(keybindings::Bound(2), fw::KeyCode::DownArrow);
    EXPECT_EQ(keybindings::Bound(10), fw::KeyCode::V);
    EXPECT_EQ(keybindings::Bound(23), fw::KeyCode::H);
    EXPECT_TRUE(Logged("Stored value KeyBrake holds 27, a key kept for the menus"));
    EXPECT_TRUE(Logged("Stored value KeyHorn holds 100000, outside 1.."));
    EXPECT_TRUE(Logged("Stored value KeyLeanBack holds 273, the key of Pedal"));
}
