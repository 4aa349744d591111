#include "engine/anim/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace fw {
namespace {

enum class Shape { PelvisBox, TorsoBox, Head, Limb };

// One body of the ragdoll: where it starts, what its shape reaches to, and how it is joined.
struct BodySpec {
    HumanBone bone;
    // Row of the parent in kBodies, -1 for the pelvis. It must be smaller than the row's own
    // index, because BuildRagdoll looks it up among the bodies made so far.
    int parent;
    Shape shape;
    HumanBone tip;      // the shape reaches from the bone to this bone (Count: none)
    // The forearms use this to cover the hand, which has no body of its own: their tip is the
    // wrist, and 0.14 is added beyond it.
    float extend;       // extra length past the tip, metres
    float radiusScale;  // of desc.limbRadius
    float massShare;
    bool hinge;
    bool flexForward;  // hinge: the limb folds toward the model's front (elbows) or back (knees)
    // Left at 0 for hinges, which take their limits from kHingeMin and kHingeMax instead.
    float swing1, swing2, twist;
};

// Shares add up to 1; limbs are made heavier than anatomy says, which keeps the joints stiff under the torso.
// Limits in degrees: the cone-twist ones are half-spans about the rest pose, hinges open from straight (0) to
// fully bent.
const BodySpec kBodies[] = {
    {HumanBone::Hips, -1, Shape::PelvisBox, HumanBone::Spine, 0, 1, 0.14f, false, false, 0, 0, 0},
    {HumanBone::Spine, 0, Shape::TorsoBox, HumanBone::Neck, 0, 1, 0.22f, false, false, 25, 25, 20},
    {HumanBone::Head, 1, Shape::Head, HumanBone::Count, 0, 1, 0.07f, false, false, 35, 35, 50},
    {HumanBone::LeftUpperArm, 1, Shape::Limb, HumanBone::LeftLowerArm, 0, 1, 0.05f, false, false, 75, 75, 40},
    {HumanBone::RightUpperArm, 1, Shape::Limb, HumanBone::RightLowerArm, 0, 1, 0.05f, false, false, 75, 75,
     40},
    {HumanBone::LeftLowerArm, 3, Shape::Limb, HumanBone::LeftHand, 0.14f, 0.8f, 0.04f, true, true, 0, 0, 0},
    {HumanBone::RightLowerArm, 4, Shape::Limb, HumanBone::RightHand, 0.14f, 0.8f, 0.04f, true, true, 0, 0, 0},
    {HumanBone::LeftUpperLeg, 0, Shape::Limb, HumanBone::LeftLowerLeg, 0, 1.35f, 0.12f, false, false, 60, 35,
     20},
    {HumanBone::RightUpperLeg, 0, Shape::Limb, HumanBone::RightLowerLeg, 0, 1.35f, 0.12f, false, false, 60,
     35, 20},
    {HumanBone::LeftLowerLeg, 7, Shape::Limb, HumanBone::LeftFoot, 0, 1.0f, 0.075f, true, false, 0, 0, 0},
    {HumanBone::RightLowerLeg, 8, Shape::Limb, HumanBone::RightFoot, 0, 1.0f, 0.075f, true, false, 0, 0, 0},
};
// Shared by elbows and knees, as the axis is chosen so that positive angles fold either one the
// right way. The negative minimum leaves 5 degrees of give in the other direction.
constexpr float kHingeMin = -5.0f, kHingeMax = 135.0f;

// The body that carries each bone's mesh parts.
int BodyOfBone(HumanBone b) {
    // The results are row numbers of kBodies, so reordering that table means changing them too.
    // Bones without a row ride on a neighbour: chest and shoulders on the torso, hands on the
    // forearms, feet on the lower legs.
    switch (b) {
        case HumanBone::Hips:
            return 0;
        case HumanBone::Spine:
        case HumanBone::Chest:
        case HumanBone::Neck:
        case HumanBone::LeftShoulder:
        case HumanBone::RightShoulder:
            return 1;
        case HumanBone::Head:
            return 2;
        case HumanBone::LeftUpperArm:
            return 3;
        case HumanBone::RightUpperArm:
            return 4;
        case HumanBone::LeftLowerArm:
        case HumanBone::LeftHand:
            return 5;
        case HumanBone::RightLowerArm:
        case HumanBone::RightHand:
            return 6;
        case HumanBone::LeftUpperLeg:
            return 7;
        case HumanBone::RightUpperLeg:
            return 8;
        case HumanBone::LeftLowerLeg:
        case HumanBone::LeftFoot:
            return 9;
        case HumanBone::RightLowerLeg:
        case HumanBone::RightFoot:
            return 10;
        default:
            return -1;
    }
}

// The model in its rest pose, read relative to its root: every body is placed in these axes.
struct RestPose {
    AvatarBinding bones;
    Quaternion rootInv;
    Vector3 rootPos;

    RestPose(const Avatar& avatar, Transform& modelRoot)
        : rootInv(Quaternion::Inverse(modelRoot.rotation())), rootPos(modelRoot.position()) {
        bones.Bind(avatar, modelRoot);
    }
    Vector3 Position(const Transform& t) const { return rootInv * (t.position() - rootPos); }
    Quaternion Rotation(const Transform& t) const { return (rootInv * t.rotation()).normalized(); }
    // The bone a body's shape reaches to; a rig without a neck reaches to the head.
    Transform* TipOf(const BodySpec& s) const {
        if (s.tip == HumanBone::Count) return nullptr;
        Transform* t = bones.bone(s.tip);
        if (!t && s.tip == HumanBone::Neck) t = bones.bone(HumanBone::Head);
        return t;
    }
    // Distance between two bones, or fallback when the rig lacks either.
    float Span(HumanBone a, HumanBone b, float fallback) const {
        Transform* l = bones.bone(a);
        Transform* r = bones.bone(b);
        return l && r ? Vector3::Distance(l->position(), r->position()) : fallback;
    }
};

// One body's axes in its bone's frame: the model's up, front and right, and the way its shape runs.
struct BodyAxes {
    Quaternion ownInv;  // from the model root's axes into the bone's
    Vector3 up, fwd, side;
    Vector3 dir;   // from the bone toward its tip
    float length;  // of the shape, with the extension its description asks for
};

BodyAxes AxesOf(const RestPose& pose, const BodySpec& s, Transform& bone, const RagdollDesc& desc) {
    BodyAxes a;
    a.ownInv = Quaternion::Inverse(pose.Rotation(bone));
    a.up = a.ownInv * Vector3::up();
    a.fwd = a.ownInv * Vector3::forward();
    a.side = a.ownInv * Vector3::right();
    Transform* tip = pose.TipOf(s);
    const Vector3 toTip =
        tip ? a.ownInv * (pose.Position(*tip) - pose.Position(bone)) : a.up * (desc.headRadius * 2.2f);
    const float length = toTip.magnitude();
    a.dir = length > 1e-4f ? toTip / length : a.up;
    a.length = length + s.extend;
    return a;
}

// The body's collider on a child turned so its long axis runs along the bone: a box for the pelvis and the
// torso (as wide as the hips or the shoulders), a capsule for the head and the limbs.
void AddShape(World& world, GameObject& body, const RestPose& pose, const BodySpec& s, const BodyAxes& a,
              const RagdollDesc& desc) {
    GameObject& shape = world.CreateObject(body.name + "_collider", &body.transform());
    shape.transform().SetLocalRotation(Quaternion::FromToRotation(Vector3::up(), a.dir));
    switch (s.shape) {
        case Shape::PelvisBox: {
            const float hipSpan = pose.Span(HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg, 0.2f);
            const float below = 0.08f;
            shape.transform().SetLocalPosition(a.dir * ((a.length - below) * 0.5f));
            shape.AddComponent<BoxCollider>(BoxColliderDesc{
                {hipSpan + 0.1f, a.length + below, desc.torsoDepth}, {}, false, desc.material});
            break;
        }
        case Shape::TorsoBox: {
            const float shoulders = pose.Span(HumanBone::LeftUpperArm, HumanBone::RightUpperArm, -1.0f);
            const float width = shoulders < 0.0f ? 0.3f : shoulders - 2.0f * (desc.limbRadius + 0.01f);
            shape.transform().SetLocalPosition(a.dir * (a.length * 0.5f));
            shape.AddComponent<BoxCollider>(BoxColliderDesc{
                {std::max(width, 0.1f), a.length, desc.torsoDepth}, {}, false, desc.material});
            break;
        }
        case Shape::Head:
            shape.transform().SetLocalPosition(a.dir * (desc.headRadius * 1.1f));
            shape.AddComponent<CapsuleCollider>(
                CapsuleColliderDesc{desc.headRadius, desc.headRadius * 2.3f, 1, {}, false, desc.material});
            break;
        case Shape::Limb: {
            const float r = desc.limbRadius * s.radiusScale;
            shape.transform().SetLocalPosition(a.dir * (a.length * 0.5f));
            shape.AddComponent<CapsuleCollider>(
                CapsuleColliderDesc{r, std::max(a.length, 2.0f * r + 0.01f), 1, {}, false, desc.material});
            break;
        }
    }
}

// Feet: a flat box forward of the ankle, on the lower leg.
void AddFoot(World& world, GameObject& body, const RestPose& pose, const BodySpec& s, Transform& bone,
             const BodyAxes& a, const RagdollDesc& desc) {
    if (s.bone != HumanBone::LeftLowerLeg && s.bone != HumanBone::RightLowerLeg) return;
    const HumanBone foot = s.bone == HumanBone::LeftLowerLeg ? HumanBone::LeftFoot : HumanBone::RightFoot;
    Transform* f = pose.bones.bone(foot);
    if (!f) return;
    GameObject& box = world.CreateObject(body.name + "_foot", &body.transform());
    box.transform().SetLocalPosition(a.ownInv * (pose.Position(*f) - pose.Position(bone)) + a.fwd * 0.06f -
                                     a.up * 0.04f);
    box.AddComponent<BoxCollider>(BoxColliderDesc{Vector3(0.1f, 0.08f, 0.25f), {}, false, desc.material});
}

Rigidbody& AddBody(GameObject& body, const BodySpec& s, const RagdollDesc& desc) {
    RigidbodyDesc rd;
    rd.mass = std::max(0.5f, desc.mass * s.massShare);
    rd.drag = desc.drag;
    rd.angularDrag = desc.angularDrag;
    rd.interpolation = RigidbodyInterpolation::Interpolate;
    rd.maxAngularVelocity = 20.0f;
    return body.AddComponent<Rigidbody>(rd);
}

// The joint to the parent body: a hinge that folds the limb toward the model's front or back, or a cone-twist
// about the bone's direction.
void AddJoint(GameObject& body, const BodySpec& s, const BodyAxes& a, Rigidbody* parentBody,
              Ragdoll::Part& part) {
    if (s.hinge) {
        // Positive angles fold the limb toward flex: axis = dir x flex.
        const Vector3 flex = s.flexForward ? a.fwd : -a.fwd;
        Vector3 axis = Vector3::Cross(a.dir, flex).normalized();
        if (axis.sqrMagnitude() < 0.5f) axis = a.side;
        part.hinge = true;
        HingeJointDesc hd;
        hd.connectedBody = parentBody;
        hd.axis = axis;
        hd.minAngle = kHingeMin;
        hd.maxAngle = kHingeMax;
        part.joint = &body.AddComponent<HingeJoint>(hd);
        return;
    }
    ConeTwistJointDesc cd;
    cd.connectedBody = parentBody;
    cd.axis = a.dir;
    const Vector3 swing = Vector3::Cross(a.dir, a.fwd);
    cd.swingAxis = swing.sqrMagnitude() > 1e-4f ? swing.normalized() : a.side;
    cd.swingSpan1 = s.swing1;
    cd.swingSpan2 = s.swing2;
    cd.twistSpan = s.twist;
    part.joint = &body.AddComponent<ConeTwistJoint>(cd);
}

// One part: its body object where its bone is, with shape, foot, rigid body and joint. A rig without the bone
// gets no body; its children hang from the nearest parent that has one.
Ragdoll::Part BuildPart(World& world, GameObject& root, const RestPose& pose, const BodySpec& s,
                        std::vector<Rigidbody*>& bodies, const RagdollDesc& desc) {
    Ragdoll::Part part;
    part.bone = s.bone;
    part.parent = s.parent;
    Transform* bone = pose.bones.bone(s.bone);
    if (!bone) {
        bodies.push_back(nullptr);
        return part;
    }
    GameObject& g = world.CreateObject(std::string(HumanBoneName(s.bone)), &root.transform());
    g.transform().SetLocalPosition(pose.Position(*bone));
    g.transform().SetLocalRotation(pose.Rotation(*bone));
    const BodyAxes axes = AxesOf(pose, s, *bone, desc);
    AddShape(world, g, pose, s, axes, desc);
    AddFoot(world, g, pose, s, *bone, axes, desc);
    bodies.push_back(&AddBody(g, s, desc));
    part.body = &g;
    int p = s.parent;
    while (p >= 0 && !bodies[static_cast<std::size_t>(p)]) p = kBodies[p].parent;
    part.parent = p;
    if (p >= 0) AddJoint(g, s, axes, bodies[static_cast<std::size_t>(p)], part);
    return part;
}

// Every mesh part hanging from a bone (not itself a bone) goes onto that bone's body, where it was.
void CopyMeshes(World& world, const RestPose& pose, const Ragdoll& ragdoll) {
    for (HumanBone b : AllHumanBones()) {
        Transform* bone = pose.bones.bone(b);
        int bi = BodyOfBone(b);
        if (!bone || bi < 0) continue;
        while (bi >= 0 && !ragdoll.parts[static_cast<std::size_t>(bi)].body)
            bi = ragdoll.parts[static_cast<std::size_t>(bi)].parent;
        if (bi < 0) continue;
        Transform& body = ragdoll.parts[static_cast<std::size_t>(bi)].body->transform();
        const Quaternion bodyInv = Quaternion::Inverse(body.localRotation());
        for (Transform* child : bone->children()) {
            auto* mr = child->gameObject().GetComponent<MeshRenderer>();
            if (!mr || HumanBoneFromName(child->gameObject().name)) continue;
            GameObject& copy = world.CreateObject(child->gameObject().name, &body);
            copy.transform().SetLocalPosition(bodyInv * (pose.Position(*child) - body.localPosition()));
            copy.transform().SetLocalRotation(bodyInv * pose.Rotation(*child));
            copy.transform().SetLocalScale(child->localScale());
            auto& r = copy.AddComponent<MeshRenderer>();
            r.mesh = mr->mesh;
            r.sharedMaterial = mr->sharedMaterial;
            r.castShadows = mr->castShadows;
        }
    }
}

}  // namespace

GameObject& BuildRagdoll(World& world, Transform& modelRoot, const Avatar& avatar, const RagdollDesc& desc,
                         bool asTemplate, Transform* parent) {
    GameObject& root = asTemplate ? world.CreateTemplate(desc.name) : world.CreateObject(desc.name, parent);
    auto& ragdoll = root.AddComponent<Ragdoll>();
    const RestPose pose(avatar, modelRoot);
    std::vector<Rigidbody*> bodies;
    for (const BodySpec& s : kBodies) ragdoll.parts.push_back(BuildPart(world, root, pose, s, bodies, desc));
    if (desc.copyMeshes) CopyMeshes(world, pose, ragdoll);
    return root;
}

// Points a copied ragdoll at its own bodies and joints; otherwise it would go on driving those of
// the ragdoll it was copied from.
void Ragdoll::RemapReferences(const CloneMap& map) {
    for (Part& p : parts) {
        map.Remap(p.body);
        map.Remap(p.joint);
    }
}

void Ragdoll::MatchPose(const std::function<Transform*(HumanBone)>& sourceBone, Vector3 velocity,
                        Vector3 angularVelocity) {
    // A NaN or infinite velocity would spread through the joints to the other bodies, so it is
    // replaced by zero.
    velocity_ = velocity.finite() ? velocity : Vector3::zero();
    angularVelocity_ = angularVelocity.finite() ? angularVelocity : Vector3::zero();
    // Targets start unset. A body whose source bone is missing or not finite keeps its current
    // pose but still receives the velocities in Apply. Poses are stored by value, so the source
    // may change before they are used.
    targets_.assign(parts.size(), Target{});
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Transform* src = parts[i].body ? sourceBone(parts[i].bone) : nullptr;
        if (src && src->position().finite() && src->rotation().finite())
            targets_[i] = Target{src->position(), src->rotation(), true};
    }
    if (JointsMade()) {
        Apply();
    } else {
        // The joints are made in the next physics step from the pose the bodies have then: keep the built
        // pose for that step, out of sight, and take the new pose once they exist.
        pending_ = true;
        ShowMeshes(false);
    }
}

void Ragdoll::FixedUpdate() {
    if (pending_) {
        // Tried again each step until the joints are active. The sleep check below waits until the
        // pose has been applied.
        if (JointsMade()) Apply();
        return;
    }
    // Contacts and joint limits keep a heap of light bodies trembling (a pinned forearm buzzes by a fraction
    // of a degree): once the heap as a whole has come to rest, let it sleep. Measured by mass, so one light
    // limb's buzz does not keep it awake, while a limb still swinging (over 1 m/s) does.
    float energy = 0.0f, mass = 0.0f;
    bool slow = true;
    for (const Part& p : parts) {
        auto* rb = p.body ? p.body->GetComponent<Rigidbody>() : nullptr;
        // Bodies already asleep count neither as energy nor as mass, so they cannot hide the
        // motion of those still awake.
        if (!rb || rb->IsSleeping()) continue;
        const float v2 = rb->velocity().sqrMagnitude();
        if (v2 > 1.0f) slow = false;
        energy += rb->mass * v2;
        mass += rb->mass;
    }
    // Compares the mass-weighted mean square speed with sleepSpeed squared. If 2 kg move at 0.5
    // m/s and 8 kg stand still, the energy is 0.5 over 10 kg, which matches a speed of about 0.22
    // m/s.
    if (mass > 0.0f && energy > mass * sleepSpeed * sleepSpeed) slow = false;
    // One fast step sets the count back to zero, so the slow time has to be unbroken.
    slowFor_ = slow ? slowFor_ + Time::fixedDeltaTime : 0.0f;
    if (slowFor_ >= sleepAfter && !IsResting())
        for (const Part& p : parts)
            if (auto* rb = p.body ? p.body->GetComponent<Rigidbody>() : nullptr) rb->Sleep();
}

// True as well when there are no bodies at all.
bool Ragdoll::IsResting() const {
    for (const Part& p : parts)
        if (auto* rb = p.body ? p.body->GetComponent<Rigidbody>() : nullptr)
            if (!rb->IsSleeping()) return false;
    return true;
}

// Parts without a joint, such as the pelvis, do not hold this back.
bool Ragdoll::JointsMade() const {
    for (const Part& p : parts)
        if (p.joint && !p.joint->isActive()) return false;
    return true;
}

void Ragdoll::Apply() {
    pending_ = false;
    slowFor_ = 0.0f;
    for (std::size_t i = 0; i < parts.size() && i < targets_.size(); ++i) {
        GameObject* body = parts[i].body;
        if (!body) continue;
        if (targets_[i].set)
            body->transform().SetPositionAndRotation(targets_[i].position, targets_[i].rotation);
        if (auto* rb = body->GetComponent<Rigidbody>()) {
            // FixedUpdate may have put the body to sleep earlier, so it is woken before it gets
            // its new velocities.
            rb->WakeUp();
            rb->SetVelocity(velocity_);
            rb->SetAngularVelocity(angularVelocity_);
        }
    }
    ShowMeshes(true);
}

// Affects drawing only; the bodies go on simulating. A renderer below the ragdoll that was
// switched off separately comes back on when Apply runs.
void Ragdoll::ShowMeshes(bool on) {
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(on);
}

void Ragdoll::MatchPose(const Animator& source, Vector3 velocity, Vector3 angularVelocity) {
    // The lambda is used only during this call, so source need not outlive it.
    MatchPose([&](HumanBone b) { return source.GetBoneTransform(b); }, velocity, angularVelocity);
}

// Null for a bone that has no body of its own, such as the chest or a hand, even though another
// body carries it.
Rigidbody* Ragdoll::Body(HumanBone bone) const {
    for (const Part& p : parts)
        if (p.bone == bone && p.body) return p.body->GetComponent<Rigidbody>();
    return nullptr;
}

Vector3 Ragdoll::CenterOfMass() const {
    Vector3 sum;
    float mass = 0.0f;
    for (const Part& p : parts) {
        if (!p.body) continue;
        auto* rb = p.body->GetComponent<Rigidbody>();
        if (!rb) continue;
        sum += rb->worldCenterOfMass() * rb->mass;
        mass += rb->mass;
    }
    // Each body counts by its mass: 6 kg at height 1 and 2 kg at height 0 give 0.75. Without any
    // mass the ragdoll object's own position is returned, which avoids dividing by zero.
    return mass > 0.0f ? sum / mass : transform().position();
}

// Looks at linear speed only, so a body spinning in place adds nothing. std::max keeps m when
// compared with NaN, so a broken velocity does not show here; IsFinite detects it.
float Ragdoll::MaxSpeed() const {
    float m = 0.0f;
    for (const Part& p : parts)
        if (p.body)
            if (auto* rb = p.body->GetComponent<Rigidbody>()) m = std::max(m, rb->velocity().magnitude());
    return m;
}

bool Ragdoll::IsFinite() const {
    for (const Part& p : parts) {
        if (!p.body) continue;
        auto* rb = p.body->GetComponent<Rigidbody>();
        if (!p.body->transform().position().finite() || !p.body->transform().rotation().finite())
            return false;
        if (rb && (!rb->velocity().finite() || !rb->angularVelocity().finite())) return false;
    }
    return true;
}

}  // namespace fw
