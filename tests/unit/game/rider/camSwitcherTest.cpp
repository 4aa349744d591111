#include "game/rider/camSwitcher.h"

#include "RiderFixture.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "game/state/PrefKeys.h"

namespace {

class CamSwitcherTest : public RiderFixture {
protected:
    // A follow target at a pose, and the camera with its switcher, placed by hand.
    camSwitcher& Build(fw::Vector3 targetPos, fw::Vector3 targetEuler, fw::Vector3 camPos, float camYaw,
                       float fov = 60.0f) {
        target = &w.CreateObject("CameraTarget").transform();
        target->SetPositionAndRotation(targetPos, fw::Quaternion::Euler(targetEuler));
        auto& go = w.CreateObject("MainCamera");
        go.transform().SetPositionAndRotation(camPos, fw::Quaternion::Euler(12.0f, camYaw, 0.0f));
        cam = &go.AddComponent<fw::Camera>();
        cam->fieldOfView = fov;
        auto& s = go.AddComponent<camSwitcher>();
        s.backCamera = cam;
        s.MyCameras = {target};
        return s;
    }

    fw::Transform* target = nullptr;
    fw::Camera* cam = nullptr;
};

TEST_F(CamSwitcherTest, FieldOfViewIsCutToItsRangeThenDriftsTowardSixty) {
    struct Case {
        float start;
        float expected;  // after one frame of 1/60 s
    };
    const float step = 10.0f / 60.0f;
    const Case cases[] = {
        {120.0f, 85.0f - step},                         // cut to 85, then eased in the same frame
        {85.5f, 85.0f - step},  {20.0f, 50.0f + step},  // raised to 50, then eased
        {70.0f, 70.0f - step},  {60.0f, 60.0f},         // neither below nor above: stays
        {59.9f, 59.9f},         // rises past 60 and falls back in the same frame: hovers just below
        {60.1f, 60.1f - step},  // falls below 60 and, being below, rises back in the next frame only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        w.Clear();
        w.CreateObject("gameScenario").AddComponent<controlHub>();
        Build({0, 0, 0}, {}, {0, 1.2f, -3}, 0, c.start);
        w.Step(1.0f / 60.0f);
        EXPECT_NEAR(cam->fieldOfView, c.expected, 1e-4f);
    }
}

TEST_F(CamSwitcherTest, ASceneFieldOfViewOf120EasesTowardSixtyAtTenDegreesASecond) {
    Build({0, 0, 0}, {}, {0, 1.2f, -3}, 0, 120.0f);
    for (int i = 0; i < 61; ++i) w.Step(1.0f / 60.0f);
    EXPECT_NEAR(cam->fieldOfView, 85.0f - 61.0f * 10.0f / 60.0f, 1e-3f);
    // 59.9 never settles on 60: it stays below it frame after frame.
    cam->fieldOfView = 59.9f;
    for (int i = 0; i < 30; ++i) {
        w.Step(1.0f / 60.0f);
        EXPECT_LT(cam->fieldOfView, 60.0f);
        EXPECT_GT(cam->fieldOfView, 59.8f);
    }
}

TEST_F(CamSwitcherTest, TurnsTheShortWayRoundAtARateProportionalToTheRemainingAngle) {
    struct Case {
        float camYaw, targetYaw, dt, expected;
    };
    const Case cases[] = {
        {350, 10, 1.0f / 60, 351},     // through 0: d = 20, a twentieth of it in one frame
        {10, 350, 1.0f / 60, 9},       // and back the other way
        {0, 180, 1.0f / 60, 9},        // exactly half way round counts as clockwise
        {0, 181, 1.0f / 60, 351.05f},  // past half way: anticlockwise
        {120, 120, 1.0f / 60, 120},
        {350, 10, 0.5f, 10},  // a long frame never overshoots: the factor stops at 1
        {90, 45, 0.1f, 76.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.camYaw << " -> " << c.targetYaw << " dt " << c.dt);
        w.Clear();
        w.CreateObject("gameScenario").AddComponent<controlHub>();
        Build({5, 0, 7}, {0, c.targetYaw, 0}, {5, 1.2f, 4}, c.camYaw);
        w.Step(c.dt);
        const fw::Transform& t = cam->transform();
        EXPECT_TRUE(SameAngle(t.eulerAngles().y, c.expected, 2e-3f));
        // Placed dist metres behind the target along the new yaw.
        const float yaw = c.expected * fw::kDeg2Rad;
        EXPECT_NEAR(t.position().x, 5.0f - 3.0f * std::sin(yaw), 1e-3f);
        EXPECT_NEAR(t.position().z, 7.0f - 3.0f * std::cos(yaw), 1e-3f);
    }
}

TEST_F(CamSwitcherTest, HeightEasesTowardTheTargetPlusHeight) {
    struct Case {
        float camY, targetY, height, dt, expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.2f, 0.02f, 1.2f * 0.04f},
        {5.0f, 0.0f, 1.2f, 0.02f, 5.0f + (1.2f - 5.0f) * 0.04f},
        {1.0f, 3.0f, 0.5f, 0.1f, 1.0f + (3.5f - 1.0f) * 0.2f},
        {0.0f, 2.0f, 1.2f, 0.6f, 3.2f},  // the factor stops at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.camY << " toward " << c.targetY << " + " << c.height);
        w.Clear();
        w.CreateObject("gameScenario").AddComponent<controlHub>();
        camSwitcher& s = Build({0, c.targetY, 0}, {}, {0, c.camY, -3}, 0);
        s.height = c.height;
        w.Step(c.dt);
        EXPECT_NEAR(cam->transform().position().y, c.expected, 1e-4f);
        // The pitch is ten times the height.
        EXPECT_TRUE(SameAngle(cam->transform().eulerAngles().x, 10.0f * c.height, 1e-2f));
    }
}

// The player's camera distance and height settings scale the scene's figures: the distance behind, the
// height above and, with the height, the downward pitch.
TEST_F(CamSwitcherTest, TheCameraSettingsScaleDistanceAndHeight) {
    struct Case {
        int distancePercent, heightPercent;
        float z, y, pitch;
    };
    const Case cases[] = {
        {100, 100, -3.0f, 1.2f, 12.0f},
        {150, 50, -4.5f, 0.6f, 6.0f},
        {200, 170, -6.0f, 2.04f, 20.4f},
        // Stored outside the ranges (an older store): held to 80 % and 170 %.
        {50, 200, -2.4f, 2.04f, 20.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.distancePercent << " % " << c.heightPercent << " %");
        fw::PlayerPrefs::SetInt("CameraDistance", c.distancePercent);
        fw::PlayerPrefs::SetInt("CameraHeight", c.heightPercent);
        w.Clear();
        w.CreateObject("gameScenario").AddComponent<controlHub>();
        Build({0, 0, 0}, {}, {0, 0, -3}, 0);
        w.Step(0.6f);  // the height's easing factor stops at 1
        EXPECT_NEAR(cam->transform().position().z, c.z, 1e-4f);
        EXPECT_NEAR(cam->transform().position().y, c.y, 1e-4f);
        EXPECT_TRUE(SameAngle(cam->transform().eulerAngles().x, c.pitch, 1e-2f));
    }
    fw::PlayerPrefs::SetInt("CameraDistance", 100);
    fw::PlayerPrefs::SetInt("CameraHeight", 100);
}

TEST_F(CamSwitcherTest, LeansATenthAsFarAsTheBicycleAndKeepsItsLeanUprightOrUpsideDown) {
    camSwitcher& s = Build({0, 0, 0}, {0, 0, 30}, {0, 1.2f, -3}, 0);
    w.Step(1.0f / 60.0f);
    ASSERT_NEAR(s.currentTargetAngle, 3.0f, 1e-3f);
    struct Case {
        float roll, expected;
    };
    // Each row follows the one before it: 0 and 180 keep whatever the lean was.
    const Case cases[] = {{30, 3}, {0, 3}, {330, -3}, {180, -3}, {179, 17.9f}, {181, -17.9f}, {180, -17.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        target->SetRotation(fw::Quaternion::Euler(0, 0, c.roll));
        w.Step(1.0f / 60.0f);
        EXPECT_NEAR(s.currentTargetAngle, c.expected, 1e-3f);
        EXPECT_TRUE(SameAngle(cam->transform().eulerAngles().z, c.expected, 1e-2f));
    }
}

TEST_F(CamSwitcherTest, StartFollowsTheStoredBicycleAndTakesTheCameraAndTheHub) {
    struct Case {
        int bikeNumber;
        int expectedTarget;
        bool error;
    };
    // 3: a bicycle of the game this scene has no target for; -1: no bicycle of the game at all.
    const Case cases[] = {{0, 0, false}, {2, 2, false}, {3, 0, true}, {-1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bikeNumber);
        w.Clear();
        auto& hub = w.CreateObject("gameScenario").AddComponent<controlHub>();
        w.CreateObject("MyStuntCameraPos");
        fw::PlayerPrefs::SetInt(keys::BikeNumber, c.bikeNumber);
        auto& go = w.CreateObject("MainCamera");
        auto& camera = go.AddComponent<fw::Camera>();
        camera.SetEnabled(false);
        auto& s = go.AddComponent<camSwitcher>();
        s.backCamera = &camera;
        for (int i = 0; i < 3; ++i) {
            auto& t = w.CreateObject("CameraTarget" + std::to_string(i));
            t.transform().SetRotation(fw::Quaternion::Euler(0, 0, 10.0f * (i + 1)));
            s.MyCameras.push_back(&t.transform());
        }
        const std::size_t lines = fw::Log::LineCount();
        w.Step(1.0f / 60.0f);
        EXPECT_EQ(s.cameraTarget, s.MyCameras[static_cast<std::size_t>(c.expectedTarget)]);
        fw::Log::ForgetSaid();  // each case a run of its own
        EXPECT_EQ(fw::Log::Contains("Stored value BikeNumber holds " + std::to_string(c.bikeNumber), lines),
                  c.error);
        EXPECT_TRUE(camera.enabled());
        EXPECT_EQ(s.currentCamera, &camera);
        EXPECT_EQ(s.outsideControls, &hub);
        EXPECT_EQ(s.ctrlHub, &hub.gameObject());
        EXPECT_EQ(s.MyStuntCameraPos, &w.Find("MyStuntCameraPos")->transform());
        // The lean starts from the target's roll (and the first step then takes a tenth of it).
        EXPECT_NEAR(s.currentTargetAngle, 1.0f * (c.expectedTarget + 1), 1e-3f);
    }
}

TEST_F(CamSwitcherTest, StartFreezesTheRotationOfABodyOnItsObject) {
    camSwitcher& s = Build({0, 0, 0}, {}, {0, 1.2f, -3}, 0);
    auto& rb = s.gameObject().AddComponent<fw::Rigidbody>(fw::RigidbodyDesc{.useGravity = false});
    ASSERT_FALSE(rb.freezeRotation);
    w.Step(1.0f / 60.0f);
    EXPECT_TRUE(rb.freezeRotation);
}

TEST_F(CamSwitcherTest, WithoutATargetOnlyTheFieldOfViewMoves) {
    auto& go = w.CreateObject("MainCamera");
    go.transform().SetPosition({1, 2, 3});
    cam = &go.AddComponent<fw::Camera>();
    cam->fieldOfView = 100.0f;
    auto& s = go.AddComponent<camSwitcher>();
    s.backCamera = cam;
    const std::size_t lines = fw::Log::LineCount();
    w.Step(1.0f / 60.0f);
    EXPECT_TRUE(fw::Log::Contains("which has no follow target (0 targets)", lines));
    EXPECT_EQ(s.cameraTarget, nullptr);
    EXPECT_NEAR(cam->fieldOfView, 85.0f - 10.0f / 60.0f, 1e-4f);
    EXPECT_TRUE(Near(go.transform().position(), {1, 2, 3}));
}

}  // namespace
