#pragma once
// Animator: plays an AnimatorController on a model and applies inverse kinematics.
//
// Each frame (in the animation system's Animate hook, after Update, routines and delayed calls) an enabled
// Animator on an active object: advances every layer's state machine by dt * speed, blends the layers' poses
// over the rig's rest pose and writes the bones; calls OnAnimatorIK(layerIndex) on the enabled components of
// its own object for every layer marked ikPass; then applies the look-at and the four limb goals.
//
// Bones are found by name under the Animator's object: the humanoid bones through the avatar (rig
// description), the named tracks of imported clips by their transform names. Binding happens on the first
// frame and again whenever the controller or the avatar changes or a bound bone is destroyed, so a model may
// be placed under the Animator after it was set up.
//
// Faults at run time never stop the game: an unknown parameter name, a parameter of another type or a layer
// index out of range writes one error line (once per name) and is otherwise ignored.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Avatar.h"
#include "engine/core/Object.h"

namespace fw {

/// The four limb goals.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
/// The four bending hints of the limbs.
enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };

/// Copies (templates) share the controller and avatar and keep parameter values and weights; they bind to
/// their own bones on their first frame.
class Animator : public Behaviour<Animator> {
public:
    /// Playback rate of every layer (1 = normal, 0 = frozen pose; IK still applies).
    float speed = 1.0f;

    // ---- description ----
    /// Sets the controller: parameters and layers start from its defaults, every layer in its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    /// Sets the rig description; bones are bound again on the next frame. nullptr: no humanoid bones.
    void SetAvatar(std::shared_ptr<const Avatar> avatar);
    const std::shared_ptr<const Avatar>& avatar() const { return avatar_; }
    /// Finds the bones again on the next frame (after the model under the object changed).
    void Rebind() { bind_.dirty = true; }
    /// True when the avatar's bones are bound (after the first frame with a complete rig).
    bool isHuman() const { return bind_.human; }

    // ---- parameters ----
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Sets a trigger: it stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// True while a trigger is set and not used up.
    bool GetTrigger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // ---- layers ----
    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// Weight 0..1 of a layer (values outside are clamped).
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    /// Name of the state a layer is in ("" for a bad index).
    std::string_view CurrentStateName(int layer) const;
    /// Normalised time of the current state (1 = one pass through its clip).
    float NormalizedTime(int layer) const;
    /// True while the layer cross-fades between two states.
    bool IsInTransition(int layer) const;

    // ---- IK (world space; used by OnAnimatorIK, applied after it) ----
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
    /// World rotation of the goal: the bone turns to its rest orientation carried by this rotation.
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
    /// 0..1.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
    /// 0..1.
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }
    /// World point a knee or elbow bends toward.
    void SetIKHintPosition(AvatarIKHint hint, Vector3 position);
    /// 0..1 (0: the animated bending plane is kept).
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    /// World point the rider looks at.
    void SetLookAtPosition(Vector3 position);
    /// Look-at weights, each 0..1: overall, body (spine and chest), head, eyes (no eye bones: unused), clamp
    /// (0 turns freely, 0.5 at most 90 degrees, 1 not at all).
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    float lookAtWeight() const { return look_.weight; }

    /// The bone's transform, nullptr without a bound avatar or for a bone the rig lacks.
    Transform* GetBoneTransform(HumanBone bone) const;

    /// Runs one frame of animation time dt seconds: pose, OnAnimatorIK, IK. The animation system calls it.
    void Evaluate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct Hint {
        Vector3 position;
        float weight = 0.0f;
    };
    struct LookAt {
        Vector3 position;
        float weight = 0.0f, body = 0.0f, head = 1.0f, eyes = 0.0f, clamp = 0.5f;
    };
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float f = 0.0f;
        bool b = false;
    };
    struct Compiled;
    struct LayerState {
        float weight = 1.0f;
        int state = -1;
        float time = 0.0f;   // normalised time of the current state
        int prevState = -1;  // source of a running cross-fade
        float prevTime = 0.0f;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
    };
    // One bone the animator writes, with the value it returns to when no layer moves it.
    struct Target {
        Transform* transform = nullptr;
        WeakRef<GameObject> alive;
        Vector3 restPosition;
        Quaternion restRotation;
    };
    // Sampled local values per target; mask bit 1 = rotation set, bit 2 = position set.
    struct Pose {
        std::vector<Quaternion> rot;
        std::vector<Vector3> pos;
        std::vector<uint8_t> mask;
        void Resize(std::size_t n);
        void Clear();
    };
    // Everything found in the scene; copies start without it.
    struct Bindings {
        Bindings() = default;
        Bindings(const Bindings&) {}
        Bindings& operator=(const Bindings&) { return *this; }
        bool dirty = true;
        bool human = false;
        std::vector<Target> targets;  // the humanoid bones first (kHumanBoneCount entries when human)
        std::array<Quaternion, kHumanBoneCount> modelRotation{};  // rest rotation relative to the model
        std::unordered_map<const AnimationClip*, std::vector<int>> clipTargets;  // track index -> target
        AvatarBinding avatar;
        Pose pose, layerPose, a, b;
        std::vector<float> weightSum;
    };

    static std::size_t Index(AvatarIKGoal g) { return static_cast<std::size_t>(g); }
    static std::size_t Index(AvatarIKHint h) { return static_cast<std::size_t>(h); }
    int FindParam(std::string_view name, AnimatorParameterType type, const char* use) const;
    bool CheckLayer(int layer, const char* use) const;
    void ReportOnce(const std::string& key, const std::string& line) const;
    void Bind();
    bool TargetsAlive() const;
    void StepLayer(int layerIndex, float dt);
    /// The blend weights of a blend-tree state's children for the current parameters.
    void ChildWeights(int layerIndex, int state, std::vector<float>& ws) const;
    float StateLength(int layerIndex, int state);
    void SampleState(int layerIndex, int state, float normalizedTime, Pose& out);
    void SampleClip(const AnimationClip& clip, float seconds, float weight, Pose& out);
    void ApplyIK();

    std::shared_ptr<const AnimatorController> controller_;
    std::shared_ptr<const Compiled> compiled_;
    std::shared_ptr<const Avatar> avatar_;
    std::vector<Param> params_;
    std::vector<LayerState> layers_;
    std::array<Goal, 4> goals_{};
    std::array<Hint, 4> hints_{};
    LookAt look_;
    Bindings bind_;
    mutable std::unordered_set<std::string> reported_;
};

}  // namespace fw
