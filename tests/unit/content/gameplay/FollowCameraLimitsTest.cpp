// The follow camera's distance and height settings keep the rider in the picture on every map: the test
// rider rides a level of each map with the settings at the ends of their ranges, and in every frame the
// rider (the bicycle's frame and the rider's chest) is on the screen, in front of the camera and not behind
// the ground or a wall.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/GameSettings.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "tools/bot/TestRider.h"

namespace {

namespace PlayerPrefs = fw::PlayerPrefs;
using fw::Vector3;
using settings::Setting;

constexpr fw::Vector2 kScreen{1280, 720};

struct Map {
    const char* name;
    int mode;
    bool city;
    int level;
};

// Whether a world point shows: in front of the camera, on the screen, and nothing solid of the map between.
bool Shows(const fw::Camera& cam, Vector3 p) {
    const Vector3 s = cam.WorldToScreenPoint(p, kScreen);
    if (s.z <= cam.nearClipPlane || s.x < 0 || s.x > kScreen.x || s.y < 0 || s.y > kScreen.y) return false;
    const Vector3 eye = cam.transform().position();
    const Vector3 to = p - eye;
    const float d = to.magnitude();
    for (const fw::RaycastHit& hit : fw::Physics::RaycastAll(eye, to * (1.0f / d), d))
        if (!hit.rigidbody && hit.distance < d - 0.05f) return false;  // the ground or a wall, not the rider
    return true;
}

// The share of frames (after the first second) in which the rider does not show, riding `seconds`.
double LostShare(const Map& map, int distance, int height, float seconds) {
    auto store = fw::PrefsStore::Open(":memory:");
    PlayerPrefs::SetStore(store.get());
    MyStaticMannager::ResetForNewRun();
    fw::Time::Reset();
    fw::Input::Reset();
    PlayerPrefs::SetInt(keys::ControlsCardShown, 1);
    PlayerPrefs::SetInt(keys::LevelMode, map.mode);
    PlayerPrefs::SetInt(keys::checkpointMode, map.city ? 1 : 0);
    PlayerPrefs::SetInt(map.mode == 2 ? keys::StuntLevels
                        : map.city    ? keys::CityLevels
                                      : keys::PointLevels,
                        map.level);
    // Stored as an edited store would hold them: the game holds them to the settings' ranges.
    PlayerPrefs::SetInt(settings::Info(Setting::CameraDistance).key, distance);
    PlayerPrefs::SetInt(settings::Info(Setting::CameraHeight).key, height);
    int frames = 0, lost = 0;
    {
        fw::World w;
        w.MakeCurrent();
        EXPECT_TRUE(w.LoadSceneNow("GamePlay"));
        bot::SetTestRider(w, true);
        const float dt = 1.0f / 60.0f;
        for (float t = 0; t < seconds && MyStaticMannager::Timmer; t += dt) {
            fw::Input::BeginFrame(dt);
            w.Step(dt);
            MyCanvasMannager* c = MyCanvasMannager::Instance;
            if (t < 1.0f || !c) continue;
            const fw::Camera* cam = w.GetSystem<fw::RenderSystem>().ActiveCamera();
            fw::GameObject* bike = c->MyPlayerCycle[static_cast<std::size_t>(c->BikeIndex())];
            if (!cam || bike->GetComponentInChildren<fw::Camera>() == cam) continue;  // first person
            const Vector3 frame = bike->transform().TransformPoint({0, 0.4f, 0});
            const Vector3 chest = bike->transform().TransformPoint({0, 1.1f, 0});
            ++frames;
            lost += !(Shows(*cam, frame) && Shows(*cam, chest));
        }
    }
    PlayerPrefs::SetStore(nullptr);
    return frames ? static_cast<double>(lost) / frames : 1.0;
}

const Map kMaps[] = {
    {"mountain", 1, false, 3},
    {"city", 1, true, 3},
    {"stunt", 2, false, 4},
};

}  // namespace

TEST(FollowCameraLimits, TheRiderStaysInThePictureAtTheEndsOfTheRanges) {
    fw::Log::SetQuiet(true);
    content::RegisterScenes();
    const settings::SettingInfo& d = settings::Info(Setting::CameraDistance);
    const settings::SettingInfo& h = settings::Info(Setting::CameraHeight);
    // FW_CAMERA_SWEEP=1 prints the whole grid of figures from 50 % to 200 % (how the ranges were chosen);
    // with FW_CAMERA_ALL=1 as well, the closest distances on every level of every map.
    const bool sweep = std::getenv("FW_CAMERA_SWEEP") != nullptr;
    std::vector<int> ds{d.min, d.max}, hs{h.min, h.max};
    if (sweep) ds = hs = {50, 60, 70, 80, 100, 130, 150, 170, 200};
    std::printf("map          distance  height  frames without the rider\n");
    std::vector<Map> maps(std::begin(kMaps), std::end(kMaps));
    if (std::getenv("FW_CAMERA_ALL")) {
        maps.clear();
        for (int l = 0; l < 10; ++l)
            for (Map m : {Map{"mountain", 1, false, l}, Map{"city", 1, true, l}, Map{"stunt", 2, false, l}})
                maps.push_back(m);
        ds = {60, 70, 200};
        hs = {50, 200};
    }
    for (const Map& map : maps)
        for (int dist : ds)
            for (int height : hs) {
                SCOPED_TRACE(::testing::Message() << map.name << " at " << dist << " % / " << height << " %");
                const double lost = LostShare(map, dist, height, 25.0f);
                std::printf("%-9s %2d %5d %%  %5d %%  %5.1f %%\n", map.name, map.level, dist, height,
                            100.0 * lost);
                if (!sweep) {
                    EXPECT_LE(lost, 0.01) << "the rider stays in the picture";
                }
            }
    fw::Log::SetQuiet(false);
}
