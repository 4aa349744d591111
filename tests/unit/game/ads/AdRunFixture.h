#pragma once
// A run of the game in miniature: the advertising manager of a boot scene on the scripted ad network (events
// raised on the main thread by the frame), an in-memory store, and a gameplay scene whose session controller
// has the panels, offers, watch buttons and a bicycle with its rigid body. "GamePlay" and "MainMenu" are real
// scene names here, so restart, next level and the way back to the menu load them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/ads/AdSystem.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Network.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelController.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/menu/MainMenuMannager.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "game/state/SceneNames.h"
#include "support/GameSceneTest.h"

class AdRunTest : public GameSceneTest {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        fw::Log::SetQuiet(true);
        fw::Input::Reset();
        GameSceneTest::SetUp();
        fw::SetNetworkOverride(true);
        net = std::make_shared<fw::ScriptedAdNetwork>();
        fw::SetCurrentAdNetwork(net);
        fw::AdSystem::EnsureIn(w);
        fw::World::RegisterScene("AdsBoot", [this](fw::World& world) { BuildBoot(world); });
        fw::World::RegisterScene(scenes::kGamePlay, [](fw::World& world) { BuildRide(world); });
        fw::World::RegisterScene(scenes::kMainMenu,
                                 [](fw::World& world) { world.CreateObject("MenuScene"); });
        logStart = fw::Log::LineCount();
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        fw::SetCurrentAdNetwork(nullptr);
        fw::SetNetworkOverride(std::nullopt);
        fw::SetClockOverride(std::nullopt);
        fw::Input::Reset();
        fw::Log::SetQuiet(false);
    }

    /// The boot scene's manager, after its first frame (its start-up ran; with a connection the SDK's
    /// initialisation has answered and the banners are loading).
    MyAdmobAds_Manager& Boot() {
        w.LoadSceneNow("AdsBoot");
        Frames(1);
        return *MyAdmobAds_Manager::Instance;
    }
    /// Boot with a connection, the banners loaded, then a gameplay scene after its first frame.
    MyCanvasMannager& Ride() {
        Boot();
        Frames(1);
        return Reload();
    }
    /// Loads the gameplay scene again and runs its first frame.
    MyCanvasMannager& Reload() {
        w.LoadSceneNow(scenes::kGamePlay);
        Frames(1);
        return *MyCanvasMannager::Instance;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            fw::Input::BeginFrame(kDt);
            w.Step(kDt);
        }
    }
    /// Presses and releases a key, then runs the frame that reads it and one with it up (so that the next tap
    /// is a new press).
    void Tap(fw::KeyCode key) {
        fw::Input::FeedKey(key, true, fw::Input::kScript);
        fw::Input::FeedKey(key, false, fw::Input::kScript);
        Frames(2);
    }
    void Seconds(float s) { Frames(static_cast<int>(std::ceil(s / kDt - 1e-4f))); }

    MyAdmobAds_Manager& Ads() { return *MyAdmobAds_Manager::Instance; }
    MyCanvasMannager& Session() { return *MyCanvasMannager::Instance; }
    /// The curtain copied into the current scene, if one is up.
    fw::GameObject* Curtain() const { return w.Find("AdBreak(Clone)"); }
    fw::GameObject* OpenAdCurtain() const { return w.Find("AdBreakOpenAd(Clone)"); }
    bool Logged(const std::string& text) const { return fw::Log::Contains(text, logStart); }
    /// A banner view on screen: created, loaded, visible, not destroyed.
    static bool OnScreen(const std::shared_ptr<fw::BannerView>& v) { return v && v->onScreen(); }
    bool Shown(const char* panel) const { return w.Find(panel) != nullptr; }
    bool Parameter(const char* name) { return Session().MyCanvasAnimator->GetBool(name); }
    fw::Rigidbody& BikeBody() { return *Session().MyPlayerCycle[0]->GetComponent<fw::Rigidbody>(); }
    static int Pref(std::string_view key) { return fw::PlayerPrefs::GetInt(key); }
    static void SetPref(std::string_view key, int v) { fw::PlayerPrefs::SetInt(key, v); }

    bool testMode = false;
    std::shared_ptr<fw::ScriptedAdNetwork> net;
    std::size_t logStart = 0;

private:
    void BuildBoot(fw::World& world) {
        auto& m = world.CreateObject("MyAdmobAds_Manager").AddComponent<MyAdmobAds_Manager>();
        m.enableTestMode = testMode;
        m.AdBreak = &world.CreateTemplate("AdBreak");
        m.AdBreakOpenAd = &world.CreateTemplate("AdBreakOpenAd");
    }

    static fw::GameObject& Obj(fw::World& world, const char* name, bool active) {
        auto& o = world.CreateObject(name);
        o.SetActive(active);
        return o;
    }
    static fw::Button* WatchButton(fw::World& world, const char* name) {
        return &world.CreateObject(name).AddComponent<fw::Button>();
    }

    static void BuildRide(fw::World& world) {
        auto& canvas = world.CreateObject("GamePlayCanvas");
        auto& c = canvas.AddComponent<MyCanvasMannager>();
        c.MyCanvasAnimator = &canvas.AddComponent<fw::PanelController>();
        c.GamePlayPannel = &Obj(world, "GamePlayPannel", true);
        c.PausePannel = &Obj(world, "PausePannel", false);
        c.GameOverPannel = &Obj(world, "GameOverPannel", false);
        c.CompletePannel = &Obj(world, "CompletePannel", false);
        c.LoadingPannel = &Obj(world, "LoadingPannel", false);
        c.ExteraTimePannel = &Obj(world, "ExteraTimePannel", false);
        c.ExteraTimmerBtn = &Obj(world, "ExteraTimmerBtn", false);
        c.SkipLevelBtn = &Obj(world, "SkipLevelBtn", false);
        c.DoubleYourCoinBtn = &Obj(world, "DoubleYourCoinBtn", true);
        c.SkipLevelWatchVideoBtn = WatchButton(world, "SkipLevelBtnFunction");
        c.ExteraTimeWatchVideoBtn = WatchButton(world, "ExteraTimeBtnFunction");
        c.DoubleCoinsWatchVideoBtn = WatchButton(world, "DoubleYourCoinsBtnFunction");
        c.MainCamera = &Obj(world, "MainCamera", true);
        auto& bike = Obj(world, "rigid_bike", false);
        bike.AddComponent<fw::Rigidbody>();
        c.MyPlayerCycle = {&bike};
        c.MyPlayerHips = {&world.CreateObject("hips", &bike.transform())};
        c.MyHumanPerfebs = {&world.CreateTemplate("character")};
        for (int l = 0; l < 10; ++l) {
            const std::string n = std::to_string(l);
            c.CheckPointsLevel.push_back(&Obj(world, ("MountainLevel" + n).c_str(), false));
            c.CheckPointCityLevels.push_back(&Obj(world, ("CityLevel" + n).c_str(), false));
            c.StuntLevels.push_back(&Obj(world, ("StuntLevel" + n).c_str(), false));
            c.CheckPointStartingPos.push_back(&world.CreateObject("MountainStart" + n));
            c.CityLevelStartingPos.push_back(&world.CreateObject("CityStart" + n));
            c.StuntLevelStartingPos.push_back(&world.CreateObject("StuntStart" + n));
        }
    }
};
