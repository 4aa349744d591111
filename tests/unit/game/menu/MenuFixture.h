#pragma once
// The menu in a run of the game in miniature: an advertising manager woken by a small boot scene on the
// scripted ad network, then the real "MainMenu" scene with its garage and panels. "GamePlay" is a stand-in
// scene here, so starting a ride only shows as the scene load it asks for. The store is in memory, or in a
// file when a test restarts the application.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "content/bike/BikePaint.h"
#include "content/menu/MainMenuScene.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Network.h"
#include "engine/platform/Url.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelController.h"
#include "engine/ui/Text.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/menu/MainMenuMannager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "game/state/SceneNames.h"
#include "support/GameSceneTest.h"

class MenuTest : public GameSceneTest {
protected:
    static constexpr float kDt = 0.02f;
    static constexpr const char* kBootScene = "MenuTestBoot";

    void SetUp() override {
        GameSceneTest::SetUp();
        fw::Log::SetQuiet(true);
        fw::Input::Reset();
        NewRunStatics();
        fw::SetNetworkOverride(true);
        net = std::make_shared<fw::ScriptedAdNetwork>();
        fw::SetCurrentAdNetwork(net);
        fw::SetUrlOpener([](std::string_view) { return true; });
        fw::ClearOpenedUrls();
        fw::AdSystem::EnsureIn(w);
        fw::World::RegisterScene(kBootScene, [](fw::World& world) {
            auto& m = world.CreateObject("MyAdmobAds_Manager").AddComponent<MyAdmobAds_Manager>();
            m.AdBreak = &world.CreateTemplate("AdBreak");
            m.AdBreakOpenAd = &world.CreateTemplate("AdBreakOpenAd");
        });
        fw::World::RegisterScene(scenes::kMainMenu, content::BuildMainMenuScene);
        fw::World::RegisterScene(scenes::kGamePlay,
                                 [](fw::World& world) { world.CreateObject("RideStandIn"); });
        logStart = fw::Log::LineCount();
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        fw::SetCurrentAdNetwork(nullptr);
        fw::SetNetworkOverride(std::nullopt);
        fw::SetUrlOpener({});
        fw::ClearOpenedUrls();
        fw::Input::Reset();
        store.reset();
        NewRunStatics();
        fw::Log::SetQuiet(false);
        if (!storePath.empty()) std::filesystem::remove_all(std::filesystem::path(storePath).parent_path());
    }

    /// A run's statics as a fresh start of the application has them.
    static void NewRunStatics() {
        MyStaticMannager::ResetForNewRun();
        MyAdmobAds_Manager::ResetForNewRun();
        content::RestoreAuthoredPaint();
        fw::AudioListener::volume = 1.0f;
        fw::Time::timeScale = 1.0f;
    }

    /// A new run on a first install: empty store, fresh statics, no scene.
    void FirstInstall() {
        w.Clear();
        fw::PlayerPrefs::SetStore(nullptr);
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        NewRunStatics();
        net = std::make_shared<fw::ScriptedAdNetwork>();
        fw::SetCurrentAdNetwork(net);
    }

    /// Keeps the store in a file of its own, so that Restart() finds it again.
    void UseFileStore() {
        const auto dir = std::filesystem::path(::testing::TempDir()) /
                         ("menu_test_" + std::to_string(::getpid()) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        storePath = (dir / "prefs.db").string();
        fw::PlayerPrefs::SetStore(nullptr);
        store = fw::PrefsStore::Open(storePath);
        fw::PlayerPrefs::SetStore(store.get());
    }

    /// Boots (the advertising manager wakes and initialises) and opens the menu; its first frame has run.
    MainMenuMannager& Menu() {
        if (!MyAdmobAds_Manager::Instance) {
            w.LoadSceneNow(kBootScene);
            Frames(1);
        }
        w.LoadSceneNow(scenes::kMainMenu);
        Frames(1);
        return *MainMenuMannager::InstanceMainMenu;
    }
    /// The menu of a run without the boot scene: no advertising manager at all.
    MainMenuMannager& MenuWithoutBoot() {
        w.LoadSceneNow(scenes::kMainMenu);
        Frames(1);
        return *MainMenuMannager::InstanceMainMenu;
    }
    /// Ends this run of the application and starts another on the same store file, back to the menu.
    MainMenuMannager& Restart() {
        w.Clear();
        fw::PlayerPrefs::SetStore(nullptr);
        store.reset();
        NewRunStatics();
        store = fw::PrefsStore::Open(storePath);
        fw::PlayerPrefs::SetStore(store.get());
        return Menu();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            fw::Input::BeginFrame(kDt);
            w.Step(kDt);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(std::ceil(s / kDt - 1e-4f))); }

    /// The first object named `name` or `name.suffix`, active ones first.
    fw::GameObject* Named(const std::string& name) const {
        fw::GameObject* inactive = nullptr;
        for (fw::GameObject* g : w.AllObjects()) {
            const bool match = g->name == name ||
                               (g->name.size() > name.size() && g->name.compare(0, name.size(), name) == 0 &&
                                g->name[name.size()] == '.');
            if (!match) continue;
            if (g->activeInHierarchy()) return g;
            if (!inactive) inactive = g;
        }
        return inactive;
    }
    fw::Button& Btn(const std::string& name) const {
        fw::GameObject* g = Named(name);
        EXPECT_NE(g, nullptr) << "no button " << name;
        fw::Button* b = g ? g->GetComponent<fw::Button>() : nullptr;
        if (!b) ADD_FAILURE() << name << " carries no button";
        static fw::Button none;
        return b ? *b : none;
    }
    /// What a press of the button does: its handler runs when it is active and interactable.
    void Press(const std::string& name) { Btn(name).Click(); }
    bool Active(const std::string& name) const { return w.Find(name) != nullptr; }
    const std::string& TextOf(const std::string& name) const {
        static const std::string missing = "<no text>";
        fw::GameObject* g = Named(name);
        auto* t = g ? g->GetComponent<fw::Text>() : nullptr;
        return t ? t->text : missing;
    }
    bool Parameter(const char* name) const {
        return MainMenuMannager::InstanceMainMenu->MyMainMenuAnimator->GetBool(name);
    }
    bool LargeBannerOnScreen() const {
        auto* ads = MyAdmobAds_Manager::Instance;
        return ads && ads->largebannerView && ads->largebannerView->onScreen();
    }
    /// Rewarded loads that reached the network.
    int RewardedRequests() const {
        int n = 0;
        for (const auto& l : net->loads()) n += l.kind == fw::AdKind::Rewarded ? 1 : 0;
        return n;
    }
    bool Logged(const std::string& text) const { return fw::Log::Contains(text, logStart); }
    static int Pref(std::string_view key) { return fw::PlayerPrefs::GetInt(key); }
    static void SetPref(std::string_view key, int v) { fw::PlayerPrefs::SetInt(key, v); }

    std::string storePath;
    std::shared_ptr<fw::ScriptedAdNetwork> net;
    std::size_t logStart = 0;
};

/// A menu controller on a scene made by hand, for the cases the real scene cannot show (one bicycle, more
/// level buttons than levels, a carousel that does not move).
class HandMadeMenuTest : public GameSceneTest {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        fw::Log::SetQuiet(true);
        GameSceneTest::SetUp();
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        fw::Log::SetQuiet(false);
    }

    fw::GameObject& Obj(const std::string& name, bool active = false) {
        auto& o = w.CreateObject(name);
        o.SetActive(active);
        return o;
    }
    /// A controller with `bikes` bicycles and the store's controls; nothing started yet.
    MainMenuMannager& Controller(int bikes) {
        auto& m = w.CreateObject("MainMenuMannager").AddComponent<MainMenuMannager>();
        for (int i = 0; i < bikes; ++i) m.BikeArray.push_back(&Obj("Bike" + std::to_string(i)));
        m.BuyBtn = &Obj("BuyBtn");
        m.SelectBtn = &Obj("SelectBtn");
        m.BusPrice = &Obj("BusPrice");
        m.CyclePannel = &Obj("CyclePannel");
        m.ColorChangePannel = &Obj("ColorChangePannel");
        m.Ring = &Obj("Ring");
        return m;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Step(kDt);
    }
    int ActiveBike(const MainMenuMannager& m) const {
        int found = -1;
        for (std::size_t i = 0; i < m.BikeArray.size(); ++i)
            if (m.BikeArray[i]->activeSelf()) {
                EXPECT_EQ(found, -1) << "two bicycles on show";
                found = static_cast<int>(i);
            }
        return found;
    }
};
