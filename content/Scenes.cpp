#include "content/Scenes.h"

#include "content/gameplay/GamePlayScene.h"
#include "content/menu/MainMenuScene.h"

#include "content/TestGround.h"
#include "content/maps/CityEnvironment.h"
#include "content/maps/StuntEnvironment.h"
#include "content/maps/Surfaces.h"
#include "content/maps/VillageEnvironment.h"
#include "engine/core/World.h"
#include "engine/platform/Lang.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/state/LoadScene.h"
#include "game/state/Preloader.h"
#include "game/state/RideChoice.h"
#include "game/state/SceneNames.h"

namespace content {
namespace {

// The splash picture: the game's name over an evening sky.
void BuildSplash(fw::World& w) {
    auto& cam = w.CreateObject("SplashCamera").AddComponent<fw::Camera>();
    cam.clearFlags = fw::CameraClear::SolidColor;
    cam.backgroundColor = fw::Color::FromHex(0x17263B);
    fw::Canvas& canvas = fw::CreateCanvas(w, "SplashCanvas");
    canvas.expand = true;  // any screen shape: never narrower or shorter than the 16:9 layout
    fw::Transform& root = canvas.transform();
    fw::CreateImage(w, "SplashBand", root, fw::UiRect::At({0.5f, 0.5f}, {0, 10}, {1280, 220}),
                    fw::Color::FromHex(0x22344F));
    fw::CreateText(w, "SplashTitle", root, fw::UiRect::At({0.5f, 0.5f}, {0, 40}, {1000, 130}), "FREEWHEEL",
                   110, fw::Color::FromHex(0xF2A541));
    fw::CreateText(w, "SplashSubtitle", root, fw::UiRect::At({0.5f, 0.5f}, {0, -55}, {1000, 50}),
                   fw::Tr("splash.subtitle"), 30, fw::Color{0.85f, 0.9f, 0.95f, 1});
    fw::CreateText(w, "SplashLoading", root, fw::UiRect::At({0.5f, 0}, {0, 60}, {600, 40}),
                   fw::Tr("common.loading"), 24, fw::Color{0.7f, 0.75f, 0.8f, 1});
}

// A curtain: a full-screen canvas above everything else, put up while a full-screen advertisement is on its
// way. It takes the pointer, so nothing under it can be pressed in the meantime.
fw::GameObject& BuildCurtain(fw::World& w, const std::string& name, fw::Transform& owner,
                             const std::string& title, const std::string& line) {
    fw::GameObject& t = w.CreateTemplate(name);
    t.transform().SetParent(&owner, false);
    // A canvas that must stay beneath the curtain needs an order below 500.
    t.AddComponent<fw::Canvas>().sortingOrder = 500;
    fw::Transform& root = t.transform();
    // The shade stretches over the whole canvas, while the band is a fixed 1280 by 200; without
    // the shade the curtain would leave most of the screen uncovered.
    fw::CreateImage(w, name + "Shade", root, fw::UiRect::Stretch(), fw::Color{0.04f, 0.06f, 0.09f, 0.92f});
    fw::CreateImage(w, name + "Band", root, fw::UiRect::At({0.5f, 0.5f}, {0, 0}, {1280, 200}),
                    fw::Color::FromHex(0x22344F));
    fw::CreateText(w, name + "Title", root, fw::UiRect::At({0.5f, 0.5f}, {0, 35}, {1000, 90}), title, 64,
                   fw::Color::FromHex(0xF2A541));
    fw::CreateText(w, name + "Text", root, fw::UiRect::At({0.5f, 0.5f}, {0, -45}, {1000, 50}), line, 28,
                   fw::Color{0.85f, 0.9f, 0.95f, 1});
    return t;
}

void BuildBoot(fw::World& w) {
    BuildSplash(w);
    // The advertising manager wakes first and takes its curtains along into every later scene.
    auto& manager = w.CreateObject("MyAdmobAds_Manager");
    auto& ads = manager.AddComponent<MyAdmobAds_Manager>();
    ads.AdBreak = &BuildCurtain(w, "AdBreak", manager.transform(), fw::Tr("curtain.ad_break"),
                                fw::Tr("curtain.game_line"));
    ads.AdBreakOpenAd =
        &BuildCurtain(w, "AdBreakOpenAd", manager.transform(), "FREEWHEEL", fw::Tr("curtain.garage_line"));
    w.CreateObject("LoadScene").AddComponent<LoadScene>();
    // Behind the splash: the maps' pictures (read when the preloader calls for them, on the splash's second
    // frame, not now) and the font's glyphs: printable ASCII and the symbols the menus and the HUD use.
    auto& preloader = w.CreateObject("Preloader").AddComponent<Preloader>();
    preloader.pictures = [] {
        std::vector<std::shared_ptr<fw::Texture>> pictures{maps::SurfaceSet(), maps::CloudPicture()};
        for (const auto& frame : maps::WaterFrames()) pictures.push_back(frame);
        return pictures;
    };
    // The maps' tiles and collision data, kept for every ride, and the tiles of the map the player chose last
    // merged into the renderer's squares (all three would hold some 20 MB more through the menu). A ride's
    // scene then only places them. (The splash stays three seconds; this takes a few tens of milliseconds of
    // it.)
    preloader.ahead = [] {
        const maps::BuiltMap* built[] = {&maps::VillageGeometry(), &maps::CityGeometry(),
                                         &maps::StuntGeometry()};
        fw::RenderSystem::MergeAhead(built[static_cast<int>(RideChoice::Stored().map)]->sink.Pieces());
    };
    for (char c = 32; c < 127; ++c) preloader.glyphs += c;
    preloader.glyphs += "\u00b7\u2013\u2014\u2022\u2026\u2190\u2191\u2192\u2193\u25b6\u2713";
}

}  // namespace

void RegisterScenes() {
    fw::World::RegisterScene(scenes::kBoot, BuildBoot);
    fw::World::RegisterScene(scenes::kMainMenu, BuildMainMenuScene);
    fw::World::RegisterScene(scenes::kGamePlay, BuildGamePlayScene);
    // This also registers the bicycle's scenario commands and the rider scenes, so removing it
    // takes away more than the test ground.
    RegisterTestGround();
}

}  // namespace content
