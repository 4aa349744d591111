// The crash: the rider thrown off as a ragdoll, the session told to end the run, the restart; and a real
// rider on a real bicycle tumbling off and coming to rest.

#include <algorithm>
#include <cmath>
#include <memory>

#include "biker_Fixture.h"
#include "content/bike/BikeBuilder.h"
#include "content/bike/BikeSetup.h"
#include "content/riders/RiderSeat.h"
#include "engine/anim/Ragdoll.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenControls.h"
#include "engine/platform/Browser.h"
#include "game/session/Timer.h"

namespace {

using fw::Vector3;
namespace PlayerPrefs = fw::PlayerPrefs;

constexpr const char* kCrashMessage = "Game Over Again Or Watch Video Ads To Skip Level.";
constexpr const char* kFreeRideCrashMessage = "Game Over Play Again.";

class BikerCrash : public BikerFixture {
protected:
    /// The session's game-over continuation has run since the last Forget.
    bool GameOverShown() const {
        // Both marks are needed: the preference outlives a rebuilt scene, while the panel starts
        // hidden in each new one.
        return canvas->GameOverPannel->activeSelf() && PlayerPrefs::GetInt(keys::InterstialAdType) == 5;
    }
    // Undoes both marks, so that a second game over can be told from the first.
    void Forget() {
        canvas->GameOverPannel->SetActive(false);
        PlayerPrefs::SetInt(keys::InterstialAdType, 0);
    }
};

TEST_F(BikerCrash, ACrashThrowsTheRiderOffAndEndsTheRunThreeSecondsLater) {
    // The three choices are made before Build so that they are in place when the starts run. They
    // differ from 0 so that falling back to a first entry would be noticed.
    PlayerPrefs::SetInt(keys::BikeNumber, 1);
    PlayerPrefs::SetInt(keys::MyCharcter, 2);
    PlayerPrefs::SetInt(keys::LevelMode, 1);
    Build();
    fw::GameObject& arrow = w.CreateObject("CurrentArrow");
    canvas->CurrentArrow = &arrow;
    MyStaticMannager::Timmer = true;
    Speed(12.0f);
    // Riding at 12 km/h without the crashed flag must not throw the rider off, which shows that
    // the flag below is the cause.
    Frames(2);
    ASSERT_FALSE(logic->ragdollLaunched);

    code->crashed = true;
    Frames(1);
    EXPECT_FALSE(arrow.activeSelf());
    EXPECT_FALSE(frontHands[1]->activeSelf());
    EXPECT_FALSE(frontCameras[1]->activeSelf());
    EXPECT_TRUE(frontHands[0]->activeSelf());
    EXPECT_TRUE(frontCameras[0]->activeSelf());
    EXPECT_TRUE(mainCamera->activeSelf());
    EXPECT_FALSE(MyStaticMannager::Timmer);
    EXPECT_FALSE(canvas->GamePlayPannel->activeSelf());
    EXPECT_FALSE(canvas->ExteraTimmerBtn->activeSelf());
    EXPECT_TRUE(canvas->SkipLevelBtn->activeSelf());
    EXPECT_EQ(canvas->failText->text, kCrashMessage);
    EXPECT_TRUE(canvas->IsInvoking("GameoverFunction"));
    EXPECT_FALSE(model->activeSelf());
    EXPECT_TRUE(logic->ragdollLaunched);

    // The ragdoll of the chosen rider, where the rider is.
    const auto copies = Ragdolls();
    // An assert, because the lines below index the first copy.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(logic->MyRagdoll, copies[0]);
    EXPECT_NE(copies[0]->transform().Find("rider2"), nullptr);
    EXPECT_EQ(copies[0]->transform().position(), rider->transform().position());
    EXPECT_LT(fw::Quaternion::Angle(copies[0]->transform().rotation(), rider->transform().rotation()), 0.01f);
    // Called from the crash check the bicycle is already crashed: its centre of mass is left alone.
    EXPECT_NE(body->centerOfMass(), Vector3(0, -0.2f, 0));

    // Brackets the three-second delay: 174 frames after the crash frame nothing has happened, and
    // 12 more pass the 3 s mark.
    Seconds(2.9f);
    EXPECT_FALSE(GameOverShown());
    Seconds(0.2f);
    EXPECT_TRUE(GameOverShown());
}

TEST_F(BikerCrash, OnlyTimedModesLoseTheArrowAndOfferToSkipTheLevelAndEveryModeEndsTheRun) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        PlayerPrefs::SetInt(keys::LevelMode, mode);
        Build();
        fw::GameObject& arrow = w.CreateObject("CurrentArrow");
        canvas->CurrentArrow = &arrow;
        MyStaticMannager::Timmer = true;
        code->crashed = true;
        Frames(1);
        EXPECT_EQ(arrow.activeSelf(), mode == 0);
        // A free ride has no level to skip: the offer would take a video and give nothing, and the message
        // does not speak of one.
        EXPECT_EQ(canvas->SkipLevelBtn->activeSelf(), mode != 0);
        EXPECT_EQ(canvas->failText->text, mode != 0 ? kCrashMessage : kFreeRideCrashMessage);
        EXPECT_FALSE(MyStaticMannager::Timmer);
        Seconds(3.1f);
        EXPECT_TRUE(GameOverShown());
    }
}

TEST_F(BikerCrash, ASecondCrashSignalChangesNothingAndGameOverComesOnce) {
    Build();
    code->crashed = true;
    Frames(1);
    fw::GameObject* first = logic->MyRagdoll;
    Seconds(1.0f);  // still crashed, frame after frame
    // Goes past the crash check and calls the method itself, which must also refuse a second
    // launch.
    logic->createRagDoll();
    EXPECT_EQ(Ragdolls().size(), 1u);
    EXPECT_EQ(logic->MyRagdoll, first);
    Seconds(2.1f);
    ASSERT_TRUE(GameOverShown());
    Forget();
    // Longer than the three-second delay, so a further call scheduled by any of the crashed frames
    // or by the direct call would show up here.
    Seconds(4.0f);
    EXPECT_FALSE(GameOverShown());
}

TEST_F(BikerCrash, ACrashAfterTimeOverSwapsTheOfferAndTheMessageAndEndsTheRunAgain) {
    PlayerPrefs::SetInt(keys::LevelMode, 1);  // only a timed level runs out of time
    Build();
    canvas->gameObject().AddComponent<Timer>();
    MyStaticMannager::minutes = 0.0f;
    MyStaticMannager::seconds = 0.0f;
    MyStaticMannager::miliSec = 1.0f;
    MyStaticMannager::Timmer = true;
    Frames(1);  // time over: the extra-time offer, its message, game over in 1 s
    ASSERT_TRUE(canvas->ExteraTimmerBtn->activeSelf());
    ASSERT_FALSE(canvas->SkipLevelBtn->activeSelf());
    ASSERT_NE(canvas->failText->text, kCrashMessage);

    Seconds(0.5f);
    code->crashed = true;
    Frames(1);
    EXPECT_FALSE(canvas->ExteraTimmerBtn->activeSelf());
    EXPECT_TRUE(canvas->SkipLevelBtn->activeSelf());
    EXPECT_EQ(canvas->failText->text, kCrashMessage);
    Seconds(0.6f);
    ASSERT_TRUE(GameOverShown());  // the time over's call
    Forget();
    Seconds(2.0f);
    EXPECT_FALSE(GameOverShown());
    Seconds(0.5f);
    EXPECT_TRUE(GameOverShown());  // the crash's call, 3 s after it
}

TEST_F(BikerCrash, ARestartPutsTheRiderBackButThePendingGameOverStillComes) {
    Build();
    code->crashed = true;
    Frames(1);
    Seconds(1.0f);
    hub->restartBike = true;
    // Must be cleared in the same frame as the restart request, or the rider would still be on a
    // crashed bicycle when its updates run.
    code->crashed = false;  // the bicycle's own restart, in the physics step before the frame's updates
    Frames(1);
    hub->restartBike = false;
    Frames(1);
    EXPECT_TRUE(Ragdolls().empty());
    EXPECT_EQ(logic->MyRagdoll, nullptr);
    EXPECT_TRUE(model->activeSelf());
    EXPECT_FALSE(logic->ragdollLaunched);
    // Brings the time since the crash to a little over 3.1 s. The restart removes the ragdoll but
    // does not cancel the scheduled call.
    Seconds(2.1f);
    EXPECT_TRUE(GameOverShown());
    EXPECT_TRUE(Ragdolls().empty());

    // A restart with nothing to destroy still shows the model.
    model->SetActive(false);
    // There is no ragdoll now and the model was hidden by hand, so showing it must not depend on
    // having something to destroy.
    hub->restartBike = true;
    Frames(1);
    EXPECT_TRUE(model->activeSelf());
}

TEST_F(BikerCrash, OnlyABicycleNamedRigidBikeThrowsTheRiderOff) {
    // A capital letter, a suffix, a missing part and a trailing space: the name is compared
    // exactly, with no trimming and no folding of case.
    for (const char* name : {"Rigid_bike", "rigid_bike(Clone)", "bike", "rigid_bike "}) {
        SCOPED_TRACE(name);
        Build({.bikeName = name});
        MyStaticMannager::Timmer = true;
        code->crashed = true;
        Frames(5);
        EXPECT_FALSE(logic->ragdollLaunched);
        EXPECT_TRUE(Ragdolls().empty());
        EXPECT_TRUE(model->activeSelf());
        // The timer still runs and no call is pending, so the whole crash handling is skipped and
        // not just the ragdoll.
        EXPECT_TRUE(MyStaticMannager::Timmer);
        EXPECT_FALSE(canvas->IsInvoking("GameoverFunction"));
    }
}

TEST_F(BikerCrash, ThrowingOffByHandWrecksAnUncrashedRigidBikeOnly) {
    for (const char* name : {"rigid_bike", "bike"}) {
        SCOPED_TRACE(name);
        // Made a string first, since comparing two char pointers would compare addresses.
        const bool rigid = std::string(name) == "rigid_bike";
        Build({.bikeName = name});
        // Called directly, the method launches the ragdoll whatever the bicycle's name. The name
        // decides only whether the bicycle is marked crashed and its centre of mass lowered.
        logic->createRagDoll();
        EXPECT_TRUE(logic->ragdollLaunched);
        EXPECT_EQ(code->crashed, rigid);
        if (rigid) {
            EXPECT_EQ(body->centerOfMass(), Vector3(0, -0.2f, 0));
        }
    }
}

TEST_F(BikerCrash, WithoutASessionTheRiderIsStillThrownOff) {
    Build({.session = false});
    MyStaticMannager::Timmer = true;
    code->crashed = true;
    Frames(1);
    EXPECT_TRUE(logic->ragdollLaunched);
    EXPECT_EQ(Ragdolls().size(), 1u);
    // Stopping the timer does not depend on the session controller; it is a static flag.
    EXPECT_FALSE(MyStaticMannager::Timmer);
    EXPECT_FALSE(model->activeSelf());
}

TEST_F(BikerCrash, ARiderWithoutARagdollIsHiddenAndTheRunStillEnds) {
    PlayerPrefs::SetInt(keys::MyCharcter, 5);  // three templates only
    Build();
    const std::size_t lines = fw::Log::LineCount();
    code->crashed = true;
    Frames(1);
    EXPECT_TRUE(fw::Log::Contains("no ragdoll for rider 5", lines));
    EXPECT_TRUE(Ragdolls().empty());
    EXPECT_FALSE(model->activeSelf());
    // The flag records that the crash was handled, not that a ragdoll exists.
    EXPECT_TRUE(logic->ragdollLaunched);
    Seconds(3.1f);
    EXPECT_TRUE(GameOverShown());
}

// A real rider on a real bicycle: ridden, then knocked over at speed.
TEST(BikerRagdoll, AThrownRiderLeavesInItsPoseWithTheBicyclesMotionAndComesToRest) {
    // This test does not use the fixture, so it prepares the shared state here and puts it back at
    // the end.
    fw::Log::SetQuiet(true);
    fw::Time::Reset();
    auto store = fw::PrefsStore::Open(":memory:");
    fw::PlayerPrefs::SetStore(store.get());
    MyStaticMannager::ResetForNewRun();
    // Set after the reset, which could otherwise undo it.
    MyStaticMannager::GameStart = true;
    PlayerPrefs::SetInt(keys::MyCharcter, 3);
    {
        // The inner block ends the world's life before the store is detached below.
        fw::World w;
        w.MakeCurrent();
        auto& ground = w.CreateObject("ground");
        // The box is 2 m thick and centred at -1, so its top is at height 0 and heights below can
        // be read as heights above the ground.
        ground.transform().SetPosition({0, -1, 0});
        ground.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {200, 2, 200}});
        content::BuildGameScenario(w);
        bicycle_code& bike =
            content::BuildBicycle(w, content::BikeSetupOrDefault("hardtail"), {0, 0.65f, -40}, 0);
        content::SeatedRider seat = content::SeatChosenRider(w, bike);
        auto* bikeBody = bike.gameObject().GetComponent<fw::Rigidbody>();

        auto frame = [&] {
            fw::Input::BeginFrame(1.0f / 60.0f);
            w.Step(1.0f / 60.0f);
        };
        fw::Input::FeedAxis("Vertical", 1.0f, fw::Input::kScript);
        for (int i = 0; i < 180; ++i) frame();
        fw::Input::FeedAxis("Vertical", NAN, fw::Input::kScript);
        ASSERT_FALSE(seat.logic->ragdollLaunched);
        // More than the 1.5 m/s allowed further down, so that the check of the ragdoll's velocity
        // has some motion to compare.
        ASSERT_GT(bikeBody->velocity().magnitude(), 2.0f);

        fw::Transform& t = bike.transform();
        // Tips the bicycle 75 degrees to the side but keeps its heading; noticing the crash is
        // left to the bicycle's own code.
        t.SetRotation(fw::Quaternion::Euler(0, t.eulerAngles().y, 75));
        fw::Ragdoll* ragdoll = nullptr;
        Vector3 hipsAtCrash, velocityAtCrash;
        for (int i = 0; i < 10 && !ragdoll; ++i) {
            frame();
            if (!seat.logic->MyRagdoll) continue;
            ragdoll = seat.logic->MyRagdoll->GetComponent<fw::Ragdoll>();
            // Taken in the frame the ragdoll first appears, since the bicycle goes on moving and
            // would no longer match it later.
            hipsAtCrash = seat.animator->GetBoneTransform(fw::HumanBone::Hips)->position();
            velocityAtCrash = bikeBody->velocity();
        }
        ASSERT_NE(ragdoll, nullptr);
        EXPECT_FALSE(w.Find("character(Clone)"));
        // The bodies can be compared only once the pose has been applied. The limit of five frames
        // keeps a pose that never arrives from hanging the test.
        for (int i = 0; i < 5 && ragdoll->posePending(); ++i) frame();
        ASSERT_FALSE(ragdoll->posePending());
        fw::Rigidbody* pelvis = ragdoll->Body(fw::HumanBone::Hips);
        ASSERT_NE(pelvis, nullptr);
        // Leaves room for the frames spent waiting: at 3 m/s, five of them already carry the
        // pelvis 0.25 m.
        EXPECT_LT(Vector3::Distance(pelvis->position(), hipsAtCrash), 0.3f);
        EXPECT_LT((pelvis->velocity() - velocityAtCrash).magnitude(), 1.5f);

        // Settled: two seconds after twelve, the heap has stopped tumbling and lies on the ground. It lies
        // against the bicycle, which never sleeps, so it is not put to sleep and may still creep a little
        // where the bicycle leans on it.
        for (int i = 0; i < 60 * 12; ++i) frame();
        const Vector3 com = ragdoll->CenterOfMass();
        float fastest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            frame();
            // Keeps the peak of all 120 frames, so a twitch in the middle counts even if the last
            // frame is still.
            fastest = std::max(fastest, ragdoll->MaxSpeed());
        }
        EXPECT_TRUE(ragdoll->IsFinite());
        EXPECT_LT(Vector3::Distance(ragdoll->CenterOfMass(), com), 0.05f);
        EXPECT_LT(fastest, 0.5f);
        // Low enough to be lying down, and above 0 so that it has not sunk through the ground.
        EXPECT_LT(ragdoll->CenterOfMass().y, 0.5f);
        EXPECT_GT(ragdoll->CenterOfMass().y, 0.0f);
        w.Clear();
    }
    fw::Input::Reset();
    fw::PlayerPrefs::SetStore(nullptr);
    MyStaticMannager::ResetForNewRun();
    fw::Time::Reset();
}

}  // namespace

// A crash buzzes once where the Vibration setting is on: by default with the on-screen controls (a phone),
// not on the desktop; the player's choice wins either way.
TEST_F(BikerCrash, ACrashBuzzesOnceWhenTheVibrationSettingIsOn) {
    struct Case {
        bool touch;
        int stored;  // -1: never set
        int buzzes;
    };
    // Unset cases first: once written, a key stays in the store.
    const Case cases[] = {{false, -1, 0}, {true, -1, 1}, {true, 0, 0}, {false, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "touch " << c.touch << ", stored " << c.stored);
        fw::OnScreenControls::SetForceVisible(c.touch);
        if (c.stored >= 0) PlayerPrefs::SetInt("Vibration", c.stored);
        Build();
        Speed(12.0f);
        Frames(2);
        const int before = fw::VibrationsAsked();
        code->crashed = true;
        Frames(3);
        EXPECT_EQ(fw::VibrationsAsked() - before, c.buzzes);
        fw::OnScreenControls::SetForceVisible(false);
    }
}
