// The riders sit well on every bicycle: with full weights, hands and feet end on their grips and pedals in
// every riding pose (the riding blend's corners, the stunts, pedalling backwards, the foot-down pose) at
// every crank angle, for each of the eight riders on each bicycle set-up in assets/bikes/.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/bike/BikeBuilder.h"
#include "content/bike/BikeSetup.h"
#include "content/riders/RiderAnimation.h"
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
#include "game/rider/biker_logic.h"

namespace {

using fw::AvatarIKGoal;
using fw::HumanBone;
using fw::Vector3;

// Compared with the distance between a hand or foot bone and its target after IK, so a limb may
// miss by up to 20 mm.
constexpr float kReachTolerance = 0.02f;  // metres

// Each name is a file name without its extension, the form LoadBikeSetup takes: "hardtail.json"
// gives "hardtail". Directory order is unspecified, so the sort keeps the run order the same on
// every machine.
std::vector<std::string> BikeSetups() {
    std::vector<std::string> names;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(FW_SOURCE_ASSETS) / "bikes"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One rider on one bicycle, held still, posed by hand.
class SeatedRiderScene {
public:
    // The order matters: the preference store and the current world are in place before anything
    // is built, and the seat exists before the model is put on it. The body is kinematic so that
    // the single step, needed to run every Start, does not let the bicycle fall or roll.
    SeatedRiderScene(const content::BikeSetup& setup, int riderIndex) {
        fw::Time::Reset();
        store_ = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store_.get());
        w_.MakeCurrent();
        content::BuildGameScenario(w_);
        bike_ = &content::BuildBicycle(w_, setup, {0, 0.65f, 0}, 0);
        bike_->gameObject().GetComponent<fw::Rigidbody>()->isKinematic = true;
        content::RiderModel model = content::BuildRider(w_, riderIndex);
        seat_ = content::SeatRider(w_, *bike_);
        content::PutOnRider(w_, seat_, model);
        w_.Step(1.0f / 60.0f);  // starts: the rider finds its animator
        crank_ = bike_->transform().Find("bicycle_pedals");
    }
    // The world is emptied while the store is still installed, and the global store pointer is
    // dropped before store_ frees what it points to.
    ~SeatedRiderScene() {
        w_.Clear();
        fw::PlayerPrefs::SetStore(nullptr);
    }

    // The world is not stepped after the constructor, so the foot targets are told to follow the
    // turned crank here; otherwise the feet would be measured against the previous angle. Both leg
    // targets must carry a PedalFootTarget.
    void SetCrank(float degrees) {
        crank_->SetLocalRotation(fw::Quaternion::AngleAxis(degrees, Vector3::right()));
        seat_.logic->IK_rightLegTarget->gameObject().GetComponent<PedalFootTarget>()->Follow();
        seat_.logic->IK_leftLegTarget->gameObject().GetComponent<PedalFootTarget>()->Follow();
    }
    fw::Animator& animator() { return *seat_.animator; }
    biker_logic& logic() { return *seat_.logic; }

    // Runs the pose and IK with every goal at full weight; returns the largest miss, metres, and which limb.
    float WorstMiss(float dt, std::string* limb) {
        // The rider's own frame step takes feet off the pedals at low speed, and this bicycle
        // stands still, so the leg weights are forced to full before every evaluation.
        logic().IK_rightLegWeight = 1.0f;
        logic().IK_leftLegWeight = 1;
        // Bones are read only after this call has posed them. A dt of 0 re-poses without advancing
        // any clip.
        animator().Evaluate(dt);
        const struct {
            HumanBone bone;
            fw::Transform* target;
            const char* name;
        } limbs[] = {{HumanBone::RightHand, logic().IK_rightHandTarget, "right hand"},
                     {HumanBone::LeftHand, logic().IK_leftHandTarget, "left hand"},
                     {HumanBone::RightFoot, logic().IK_rightLegTarget, "right foot"},
                     {HumanBone::LeftFoot, logic().IK_leftLegTarget, "left foot"}};
        float worst = 0.0f;
        for (const auto& l : limbs) {
            fw::Transform* bone = animator().GetBoneTransform(l.bone);
            // A missing bone counts as an enormous miss, so the test fails and names the limb
            // instead of dereferencing null.
            if (!bone) {
                if (limb) *limb = std::string(l.name) + " (no bone)";
                return 1e9f;
            }
            const float miss = Vector3::Distance(bone->position(), l.target->position());
            if (miss > worst) {
                worst = miss;
                if (limb) *limb = l.name;
            }
        }
        return worst;
    }

private:
    // Declared before the world, so it is destroyed after it.
    std::unique_ptr<fw::PrefsStore> store_;
    fw::World w_;
    bicycle_code* bike_ = nullptr;
    content::SeatedRider seat_;
    fw::Transform* crank_ = nullptr;
};

struct Miss {
    float distance = 0.0f;
    std::string where;
};

// Strictly greater, so of equal misses the first one found keeps its description: 0.012, 0.015,
// 0.015 reports the second pose.
void Track(Miss& worst, float d, const std::string& where) {
    if (d > worst.distance) worst = {d, where};
}

// The grid covers 8 crank angles, 3 leans, 3 move-along values and 3 layer settings, 216 poses for
// each rider on each bicycle, before the stunts are played.
TEST(BikerIK, HandsAndFeetReachGripsAndPedalsInEveryRidingPose) {
    fw::Log::SetQuiet(true);
    const std::vector<std::string> bikes = BikeSetups();
    ASSERT_FALSE(bikes.empty());
    const float crankAngles[] = {0, 45, 90, 135, 180, 225, 270, 315};
    const content::StuntClipLengths stunts;
    const struct {
        const char* trigger;
        float length;
    } oneShots[] = {{"bunnyHop", stunts.bunnyHop},
                    {"manual", stunts.manual},
                    {"backflip360", stunts.backflip},
                    {"rightflip180", stunts.turn}};

    for (const std::string& bikeName : bikes) {
        const content::BikeSetupResult setup = content::LoadBikeSetup(bikeName);
        ASSERT_TRUE(setup.ok()) << setup.error;
        for (int rider = 0; rider < content::kRiderCount; ++rider) {
            SCOPED_TRACE(bikeName + ", rider " + std::to_string(rider));
            SeatedRiderScene scene(setup.setup, rider);
            fw::Animator& a = scene.animator();
            Miss worst;
            std::string limb;
            for (float crank : crankAngles) {
                scene.SetCrank(crank);
                for (float lean : {-1.0f, 0.0f, 1.0f})
                    for (float move : {-1.0f, 0.0f, 1.0f}) {
                        a.SetFloat("lean", lean);
                        a.SetFloat("moveAlong", move);
                        for (int layers = 0; layers < 3; ++layers) {
                            // Both weights are written on every pass, so at most one layer covers
                            // the riding blend: pass 0 has neither, pass 1 pedals backwards, pass
                            // 2 puts the foot down.
                            a.SetLayerWeight(biker_logic::kReverseLayer, layers == 1 ? 1.0f : 0.0f);
                            a.SetLayerWeight(biker_logic::kStandstillLayer, layers == 2 ? 1.0f : 0.0f);
                            const float d = scene.WorstMiss(0.0f, &limb);
                            Track(worst, d,
                                  limb + " at crank " + std::to_string(int(crank)) + ", lean " +
                                      std::to_string(lean) + ", moveAlong " + std::to_string(move) +
                                      (layers == 1   ? ", reversing"
                                       : layers == 2 ? ", foot down"
                                                     : ""));
                        }
                    }
            }
            // The grid ends with lean and moveAlong at 1 and the standstill layer at full weight;
            // these are cleared so the stunts start from the neutral riding pose.
            a.SetFloat("lean", 0.0f);
            a.SetFloat("moveAlong", 0.0f);
            a.SetLayerWeight(biker_logic::kReverseLayer, 0.0f);
            a.SetLayerWeight(biker_logic::kStandstillLayer, 0.0f);
            scene.SetCrank(90.0f);
            for (const auto& s : oneShots) {
                a.SetTrigger(s.trigger);
                // Unlike the grid, each sample advances the animator by 0.05 s before measuring,
                // so the pose labelled 0 s is already one step in. The extra half second also
                // samples what follows the clip, before the next trigger is set on the same
                // animator.
                for (float t = 0.0f; t < s.length + 0.5f; t += 0.05f) {
                    const float d = scene.WorstMiss(0.05f, &limb);
                    Track(worst, d, limb + " in " + s.trigger + " at " + std::to_string(t) + " s");
                }
            }
            // One check per rider and bicycle, reporting only the worst pose rather than a failure
            // for each one.
            EXPECT_LE(worst.distance, kReachTolerance) << "worst: " << worst.where;
        }
    }
}

}  // namespace
