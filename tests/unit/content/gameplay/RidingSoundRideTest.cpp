// The sounds of a real ride: the gameplay scene with its maps, the chosen bicycle pedalled from its start
// for three seconds with the effects at 100 % and the music at 0 %, everything the game plays mixed into a
// recording. Before the riding sounds this was silence (RMS 0.0000).

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "content/Scenes.h"
#include "content/maps/MapPlan.h"
#include "content/maps/VillageEnvironment.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PrefsStore.h"
#include "game/bike/bicycle_code.h"
#include "game/rider/GroundSurface.h"
#include "game/rider/RidingSound.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "support/RecordingAudioDevice.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The surface the ground under a point names, as the tyres would meet it (the bicycle and its rider are
// not ground).
GroundSurface::Kind SurfaceBelow(float x, float z) {
    for (const fw::RaycastHit& hit : fw::Physics::RaycastAll({x, 200, z}, {0, -1, 0}, 400))
        if (!hit.rigidbody) return GroundSurface::Under(hit.collider, hit.point);
    return GroundSurface::Asphalt;
}

}  // namespace

TEST(RidingSoundRide, ThreeSecondsOfPedallingAreHeardOnEveryMap) {
    struct Case {
        const char* name;
        int mode, freeMode, checkpointMode;
        GroundSurface::Kind start;  // the ground at the start of the ride
    };
    const Case cases[] = {
        {"mountain village, free ride", 0, 0, 0, GroundSurface::Paving},
        {"city, free ride", 0, 1, 0, GroundSurface::Asphalt},
        {"stunt park, level 0", 2, 0, 0, GroundSurface::Asphalt},
    };
    content::RegisterScenes();
    std::printf("map                            surface   km/h    RMS\n");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        MyStaticMannager::ResetForNewRun();
        fw::Time::Reset();
        fw::Input::Reset();
        fw::PlayerPrefs::SetInt(keys::LevelMode, k.mode);
        fw::PlayerPrefs::SetInt(keys::FreeMode, k.freeMode);
        fw::PlayerPrefs::SetInt(keys::checkpointMode, k.checkpointMode);
        fw::PlayerPrefs::SetInt(keys::ControlsCardShown, 1);
        fw::AudioListener::musicVolume = 0.0f;
        fw::AudioListener::effectsVolume = 1.0f;
        auto d = std::make_unique<RecordingAudioDevice>(kFrame);
        RecordingAudioDevice* device = d.get();
        fw::AudioSystem::SetDevice(std::move(d));
        {
            fw::World w;
            w.MakeCurrent();
            ASSERT_TRUE(w.LoadSceneNow("GamePlay"));
            auto step = [&w](int frames) {
                for (int i = 0; i < frames; ++i) {
                    fw::Input::BeginFrame(kFrame);
                    w.Step(kFrame);
                }
            };
            step(30);  // settled at the start
            MyCanvasMannager* c = MyCanvasMannager::Instance;
            ASSERT_NE(c, nullptr);
            fw::GameObject* bike = c->MyPlayerCycle[static_cast<std::size_t>(c->BikeIndex())];
            auto* code = bike->GetComponent<bicycle_code>();
            auto* sound = bike->GetComponent<RidingSound>();
            ASSERT_NE(sound, nullptr);
            device->Clear();
            fw::Input::FeedKey(fw::KeyCode::UpArrow, true, fw::Input::kKeyboard);
            step(180);
            fw::Input::FeedKey(fw::KeyCode::UpArrow, false, fw::Input::kKeyboard);
            const double rms = Rms(device->samples);
            std::printf("%-30s %-8s %5.1f  %.4f\n", k.name, GroundSurface::Name(sound->surface()),
                        static_cast<double>(code->bikeSpeed), rms);
            EXPECT_GT(code->bikeSpeed, 5.0f) << "the bicycle rides";
            EXPECT_GT(rms, 0.01) << "and the ride is heard";
            const fw::Vector3 p = bike->transform().position();
            EXPECT_EQ(sound->surface(), SurfaceBelow(p.x, p.z));
            EXPECT_EQ(sound->surface(), k.start);
        }
        fw::AudioSystem::SetDevice(nullptr);
        fw::PlayerPrefs::SetStore(nullptr);
    }
    fw::AudioListener::musicVolume = 1.0f;
}

// Each map's ground names the surface it is painted with.
TEST(RidingSoundRide, TheMapsNameTheirGround) {
    content::RegisterScenes();
    auto store = fw::PrefsStore::Open(":memory:");
    fw::PlayerPrefs::SetStore(store.get());
    fw::Time::Reset();
    fw::World w;
    w.MakeCurrent();
    ASSERT_TRUE(w.LoadSceneNow("GamePlay"));
    w.Step(kFrame);
    // The village: its square paved, its trails worn to dirt, grass between them.
    const content::maps::MapPlan& village = content::maps::VillagePlan();
    EXPECT_EQ(SurfaceBelow(3, 4), GroundSurface::Paving);
    const content::maps::Way& trail = village.ways.back();
    const fw::Vector2 mid = (trail.a + trail.b) * 0.5f;
    EXPECT_EQ(SurfaceBelow(mid.x, mid.y), GroundSurface::Dirt);
    bool grass = false;
    for (float x = -150; x <= 150 && !grass; x += 7)
        for (float z = -150; z <= 150 && !grass; z += 7) {
            bool clear = fw::Vector2{x, z}.magnitude() > 30;
            for (const content::maps::Way& way : village.ways) clear = clear && way.DistanceTo({x, z}) > 12;
            if (clear) {
                EXPECT_EQ(SurfaceBelow(x, z), GroundSurface::Grass) << x << ", " << z;
                grass = true;
            }
        }
    EXPECT_TRUE(grass);
    fw::PlayerPrefs::SetStore(nullptr);
}
