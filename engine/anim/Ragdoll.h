#pragma once
// Ragdolls: a humanoid thrown off as connected rigid bodies. BuildRagdoll makes, from a humanoid model in its
// rest pose, eleven bodies (pelvis, torso, head, upper and lower arms, upper and lower legs) as flat children
// of one root, each with a capsule or box shaped after its bones, the model's mesh parts copied onto it, and
// a joint to its parent body: cone-twist at the waist, neck, shoulders and hips, hinges at the elbows and
// knees. A Ragdoll component on the root then puts a copy into the pose of a live rider with a given
// velocity.
//
// Each body object is named after the bone it starts at ("Hips", "Spine", "Head", "LeftUpperArm", ...) and
// sits exactly where that bone is, so a pose carries over bone for bone.

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Avatar.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace fw {

class Animator;
class Joint;
class Rigidbody;

/// Masses, shapes and surface of a ragdoll; lengths in metres.
struct RagdollDesc {
    /// Name of the root object (copies get "(Clone)" appended).
    std::string name = "char_ragDoll";
    /// Whole body, kg, shared out over the bodies.
    float mass = 70.0f;
    /// Radius of the upper arms; the other limbs are sized from it.
    float limbRadius = 0.055f;
    float headRadius = 0.12f;
    /// Front to back of the pelvis and torso boxes.
    float torsoDepth = 0.22f;
    /// Friction and bounce of every shape.
    PhysicsMaterial material{0.8f, 0.0f};
    /// Linear and angular drag of every body, 1/s (a little, so a ragdoll comes to rest).
    float drag = 0.3f;
    float angularDrag = 5.0f;
    /// Copies the model's mesh renderers onto the bodies.
    bool copyMeshes = true;
};

/// The bodies of a ragdoll and how they are joined; on the ragdoll's root.
class Ragdoll : public Behaviour<Ragdoll> {
public:
    /// One body.
    struct Part {
        HumanBone bone = HumanBone::Hips;
        GameObject* body = nullptr;
        /// Index of the parent part, -1 for the pelvis.
        int parent = -1;
        /// Joint to the parent (on `body`), nullptr for the pelvis.
        Joint* joint = nullptr;
        bool hinge = false;
    };
    std::vector<Part> parts;
    /// Once the bodies' mass-weighted root-mean-square speed has stayed below sleepSpeed (m/s), with none
    /// faster than 1 m/s, for sleepAfter seconds, the ragdoll is put to rest: the bodies sleep until
    /// something hits them.
    float sleepSpeed = 0.15f;
    float sleepAfter = 1.0f;

    /// Puts every body where the source's bone is now, moving at velocity (m/s) and turning at
    /// angularVelocity (rad/s, world axes). Bones the source lacks keep the body's pose. The joints take the
    /// pose the ragdoll was built in as their rest pose, so a fresh copy is first simulated for one step in
    /// that pose (drawn hidden) and takes the new pose in the physics step after its joints are made.
    void MatchPose(const std::function<Transform*(HumanBone)>& sourceBone, Vector3 velocity,
                   Vector3 angularVelocity = {});
    /// The same from an animated rider (its GetBoneTransform).
    void MatchPose(const Animator& source, Vector3 velocity, Vector3 angularVelocity = {});
    /// True while a pose waits for the joints to be made.
    bool posePending() const { return pending_; }
    /// True when every body sleeps.
    bool IsResting() const;

    /// The body of a part's bone, nullptr when there is none.
    Rigidbody* Body(HumanBone bone) const;
    /// Mass-weighted centre of the bodies, world metres.
    Vector3 CenterOfMass() const;
    /// Fastest speed of any body, m/s.
    float MaxSpeed() const;
    /// True when every body's pose and velocity are finite.
    bool IsFinite() const;

    void FixedUpdate() override;

private:
    struct Target {
        Vector3 position;
        Quaternion rotation;
        bool set = false;
    };
    void RemapReferences(const CloneMap& map) override;
    bool JointsMade() const;
    void Apply();
    void ShowMeshes(bool on);

    std::vector<Target> targets_;
    Vector3 velocity_, angularVelocity_;
    bool pending_ = false;
    float slowFor_ = 0.0f;
};

/// Builds a ragdoll from the humanoid model under modelRoot (in its rest pose) described by avatar. As a
/// template (the default) it waits to be copied; otherwise it is built in the scene under parent.
GameObject& BuildRagdoll(World& world, Transform& modelRoot, const Avatar& avatar,
                         const RagdollDesc& desc = {}, bool asTemplate = true, Transform* parent = nullptr);

}  // namespace fw
