// A rider seated on real bicycles: the level set-up puts the chosen rider model on the chosen bicycle through
// the seat's lists, the hips land on the saddle, the sway joint follows the bicycle's motion and the foot
// targets ride the pedals level with the frame.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/bike/BikeBuilder.h"
#include "content/bike/BikeSetup.h"
#include "content/riders/RiderCatalog.h"
#include "content/riders/RiderSeat.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "game/bike/bicycle_code.h"
#include "game/rider/PedalFootTarget.h"
#include "game/rider/RiderSwayJoint.h"
#include "game/rider/biker_logic.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "support/GameSceneTest.h"

namespace {

using fw::HumanBone;
using fw::Quaternion;
using fw::Vector3;

// Sixty steps of this length make one second, so the waits below of 30, 60 and 120 frames last
// half a second, one second and two.
constexpr float kFrame = 1.0f / 60.0f;

class BikerSeat : public GameSceneTest {
protected:
    // Quiet is set before the base set-up runs, so it is already in force while that builds the
    // world.
    void SetUp() override {
        fw::Log::SetQuiet(true);
        GameSceneTest::SetUp();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Step(kFrame);
    }
};

// The two stored numbers are indices: 1 picks the second bicycle and 6 the seventh rider model.
// They are written before the scene loads, because the set-up under test makes its choice from
// them.
TEST_F(BikerSeat, TheLevelSetUpPutsTheChosenRiderOnTheChosenBicycle) {
    fw::PlayerPrefs::SetInt(keys::BikeNumber, 1);
    fw::PlayerPrefs::SetInt(keys::MyCharcter, 6);
    std::vector<content::SeatedRider> seats;
    std::vector<content::RiderModel> riders;
    // The builder captures by reference and runs during the load below. Until then riders and
    // seats are empty, and afterwards they give the test its way to the objects in the scene.
    fw::World::RegisterScene("SeatTest", [&](fw::World& world) {
        content::BuildGameScenario(world);
        riders = content::BuildRiders(world);
        std::vector<fw::GameObject*> bikes;
        for (const char* name : {"hardtail", "fullsuspension"}) {
            // The list grows at the end of each pass, so its size spaces the bicycles out: the
            // first stands at x = 0, the second at x = 5.
            bicycle_code& bike = content::BuildBicycle(world, content::BikeSetupOrDefault(name),
                                                       {bikes.size() * 5.0f, 0.65f, 0}, 0);
            bike.gameObject().GetComponent<fw::Rigidbody>()->isKinematic = true;
            seats.push_back(content::SeatRider(world, bike, {.ragDoll = content::RagdollTemplates(riders)}));
            bike.gameObject().SetActive(false);
            bikes.push_back(&bike.gameObject());
        }
        // Bicycles and seats are handed over in the same order, so index 1 means the full
        // suspension bicycle in both lists.
        auto& c = world.CreateObject("Canvas").AddComponent<MyCanvasMannager>();
        c.MyPlayerCycle = bikes;
        content::AddRidersToSession(c, riders, seats);
    });
    ASSERT_TRUE(w.LoadSceneNow("SeatTest"));
    Frames(2);

    // Asserted, not just expected, because the lines below index element 6.
    ASSERT_EQ(riders.size(), 8u);
    EXPECT_EQ(riders[6].character->name, "character");
    EXPECT_EQ(riders[6].ragDoll->name, "char_ragDoll");
    const content::SeatedRider& seat = seats[1];
    fw::Transform* model = seat.rider->transform().Find("character(Clone)");
    ASSERT_NE(model, nullptr);
    // The model must hang under the chosen bicycle's rider alone; the other seat stays without it.
    EXPECT_EQ(seats[0].rider->transform().Find("character(Clone)"), nullptr);
    EXPECT_EQ(seat.animator->avatar(), riders[6].avatar);
    EXPECT_EQ(seat.logic->ragDoll.size(), 8u);
    EXPECT_EQ(w.Find("char_anim"), seat.rider);
    // Riding (the foot-down pose of a standstill taken off), the hips sit where the rider object is, just
    // above the saddle, and the hands are on the grips.
    ASSERT_TRUE(seat.animator->isHuman());
    // The logic is switched off first, so that its own update cannot change the layer's weight
    // again before the pose is read. The frame that follows lets the animator pose the bones with
    // the new weight.
    seat.logic->SetEnabled(false);
    seat.animator->SetLayerWeight(biker_logic::kStandstillLayer, 0.0f);
    Frames(1);
    fw::Transform* hips = seat.animator->GetBoneTransform(HumanBone::Hips);
    EXPECT_LT(Vector3::Distance(hips->position(), seat.rider->transform().position()), 0.03f);
    for (auto [bone, target] : {std::pair{HumanBone::RightHand, seat.logic->IK_rightHandTarget},
                                std::pair{HumanBone::LeftHand, seat.logic->IK_leftHandTarget}})
        EXPECT_LT(Vector3::Distance(seat.animator->GetBoneTransform(bone)->position(), target->position()),
                  0.02f);
}

// Without gravity or angular drag the bicycle floats and keeps the motion it is given, so the sway
// answers to the velocities set here.
TEST_F(BikerSeat, TheSwayJointPitchesWithBrakingAndYawsIntoTurnsWithinItsLimits) {
    content::BuildGameScenario(w);
    bicycle_code& bike = content::BuildBicycle(w, content::BikeSetupOrDefault("hardtail"), {0, 5, 0}, 0);
    auto* body = bike.gameObject().GetComponent<fw::Rigidbody>();
    body->useGravity = false;
    body->angularDrag = 0.0f;
    content::SeatedRider seat = content::SeatRider(w, bike);
    auto* sway = seat.logic->fakeCharPhysJoint->gameObject().GetComponent<RiderSwayJoint>();
    ASSERT_NE(sway, nullptr);
    // This jump from 0 to 6 is itself a jolt, so half a second passes before the pitch is expected
    // to be level again at steady speed.
    body->SetVelocity({0, 0, 6});
    Frames(30);
    EXPECT_NEAR(sway->pitch, 0.0f, 0.5f);
    // A hard stop throws the body forward, never past the limit.
    float most = 0.0f;
    body->SetVelocity({0, 0, 0});
    // The pitch rises and falls back within these twenty frames, so the largest value is kept; a
    // single reading at the end could miss the peak.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        most = std::max(most, sway->pitch);
    }
    EXPECT_GT(most, 3.0f);
    EXPECT_LE(most, sway->maxPitch);
    Frames(120);  // then settles back
    EXPECT_NEAR(sway->pitch, 0.0f, 0.5f);
    // Turning right swings the body right; the joint's angles are what the rider copies.
    body->SetAngularVelocity({0, 0.6f, 0});
    Frames(60);
    EXPECT_GT(sway->yaw, 3.0f);
    EXPECT_LE(sway->yaw, sway->maxYaw);
    // Euler angles may come back as 0 to 360, which still matches the yaw field directly because a
    // right turn makes it positive.
    const Vector3 e = seat.logic->fakeCharPhysJoint->localEulerAngles();
    EXPECT_NEAR(e.y, sway->yaw, 0.05f);
}

TEST_F(BikerSeat, FootTargetsRideThePedalsLevelWithTheFrame) {
    content::BuildGameScenario(w);
    bicycle_code& bike = content::BuildBicycle(w, content::BikeSetupOrDefault("hardtail"), {0, 1, 0}, 30);
    content::SeatedRider seat = content::SeatRider(w, bike);
    fw::Transform* crank = bike.transform().Find("bicycle_pedals");
    fw::Transform* pedal = crank->Find("pedalRight");
    auto* follow = seat.logic->IK_rightLegTarget->gameObject().GetComponent<PedalFootTarget>();
    for (float angle : {0.0f, 90.0f, 200.0f}) {
        // The pedal is a child of the crank, so the two turns add up: at 90 the pedal has turned
        // 180 against the frame, at 200 it has turned 400, which is 40. A target that copied the
        // pedal's rotation would fail here.
        crank->SetLocalRotation(Quaternion::AngleAxis(angle, Vector3::right()));
        pedal->SetLocalRotation(Quaternion::AngleAxis(angle, Vector3::right()));  // the pedal turns too
        // Called by hand with no world step, so the target is placed from exactly the rotations
        // set above.
        follow->Follow();
        const fw::Transform& t = *seat.logic->IK_rightLegTarget;
        EXPECT_LT(Quaternion::Angle(t.rotation(), bike.transform().rotation()), 0.01f) << angle;
        // The offset is turned by the bicycle's rotation, not the pedal's, before it is added to
        // the pedal's world position.
        EXPECT_LT(
            Vector3::Distance(t.position(), pedal->position() + bike.transform().rotation() * follow->offset),
            1e-4f)
            << angle;
    }
}

}  // namespace
