/*
 * Turns a controller's parameters and states into bone transforms once a frame. Bind resolves
 * bones and clip tracks to a flat target list, and the pose buffers, weight sums and clip maps are
 * all indexed by it, so it must be current before anything is sampled. Evaluate then advances each
 * layer's state, samples and blends the layers over the rest pose, writes the transforms, lets
 * components set IK goals and finally solves the IK. Setters only store values, which take effect
 * at the next evaluation; changing the controller or avatar marks the binding dirty rather than
 * rebuilding it at once.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorCompiled.h"
#include "engine/anim/IKSolver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {

namespace {

// Bits of Pose::mask, telling which channels a sample really animated. Layer blending leaves a
// channel alone when its bit is clear, so a clip for the arms does not disturb the legs.
constexpr uint8_t kRot = 1, kPos = 2;

// Maps unbounded normalised time to a place within the clip. Looping keeps the fraction, and floor
// makes this work for backward playback too: 2.3 gives 0.3 and -0.25 gives 0.75. Without looping
// the time sticks at either end, which holds the first or last frame.
float Phase(float t, bool loop) {
    if (loop) return t - std::floor(t);
    return std::clamp(t, 0.0f, 1.0f);
}

// Tells whether a state's exit time has been reached. A state that does not loop stays past it,
// while a looping one reports it just on the step that crosses it. With exitTime 0.9, going from
// 1.85 to 1.95 finds the crossing 1.9 and passes; going on from 1.95 to 2.05 finds 1.9 again,
// which lies behind, and fails.
bool ExitPassed(bool loop, float before, float now, float exitTime) {
    if (now < exitTime) return false;
    if (!loop) return true;
    // Looping states pass their exit time once per loop: at exitTime, exitTime + 1, ...
    float crossing = exitTime + std::floor(now - exitTime);
    return before < crossing;
}

// Shares the weight between the two thresholds around x. With thresholds 0, 5, 10 and x = 7 the
// result is 0, 0.6, 0.4. Beyond either end the outermost child takes the full weight, so the
// weights add up to 1 whenever there is a child.
void Weights1D(const std::vector<float>& thresholds, float x, std::vector<float>& w) {
    const std::size_t n = thresholds.size();
    w.assign(n, 0.0f);
    if (n == 0) return;
    if (!std::isfinite(x)) x = 0.0f;
    // Thresholds are kept in the order given; find the nearest below and above.
    int lo = -1, hi = -1;
    for (std::size_t i = 0; i < n; ++i) {
        // The strict comparison keeps the first of several equal thresholds, here and for hi
        // below. A value exactly on a threshold therefore gives lo == hi, and that single child
        // gets everything.
        if (thresholds[i] <= x && (lo < 0 || thresholds[i] > thresholds[static_cast<std::size_t>(lo)]))
            lo = static_cast<int>(i);
        if (thresholds[i] >= x && (hi < 0 || thresholds[i] < thresholds[static_cast<std::size_t>(hi)]))
            hi = static_cast<int>(i);
    }
    if (lo < 0 && hi < 0) {
        w[0] = 1.0f;  // thresholds that are not numbers
        return;
    }
    if (lo < 0) {
        w[static_cast<std::size_t>(hi)] = 1.0f;
        return;
    }
    if (hi < 0 || lo == hi) {
        w[static_cast<std::size_t>(lo)] = 1.0f;
        return;
    }
    float a = thresholds[static_cast<std::size_t>(lo)], b = thresholds[static_cast<std::size_t>(hi)];
    float t = b > a ? (x - a) / (b - a) : 0.0f;
    w[static_cast<std::size_t>(lo)] = 1.0f - t;
    w[static_cast<std::size_t>(hi)] = t;
}

// Gradient-band weights: each child's influence falls off linearly toward every other child.
void Weights2D(const std::vector<Vector2>& pts, Vector2 p, std::vector<float>& w) {
    const std::size_t n = pts.size();
    w.assign(n, 0.0f);
    if (n == 0) return;
    if (n == 1) {
        w[0] = 1.0f;
        return;
    }
    if (!std::isfinite(p.x)) p.x = 0.0f;
    if (!std::isfinite(p.y)) p.y = 0.0f;
    float total = 0.0f;
    // The weight of child i is its smallest falloff toward any other child: 1 at its own point, 0
    // at or beyond the other one. For points (0,0), (1,0), (0,1) and p = (0.5,0.5) each child gets
    // 0.5; the total of 1.5 is divided out below, leaving a third each.
    for (std::size_t i = 0; i < n; ++i) {
        float wi = 1.0f;
        Vector2 pi = p - pts[i];
        for (std::size_t j = 0; j < n && wi > 0.0f; ++j) {
            if (i == j) continue;
            Vector2 ij = pts[j] - pts[i];
            float len2 = ij.x * ij.x + ij.y * ij.y;
            // Children at the same point have no direction between them, and dividing by len2
            // would blow up. Skipping the pair gives both the same raw weight, so they share the
            // influence of that point.
            if (len2 <= 1e-12f) continue;
            float h = 1.0f - (pi.x * ij.x + pi.y * ij.y) / len2;
            wi = std::min(wi, std::max(0.0f, h));
        }
        w[i] = wi;
        total += wi;
    }
    if (total > 1e-6f) {
        for (float& x : w) x /= total;
    } else {
        // Outside every band (cannot happen for a point set spanning the plane): take the nearest child.
        std::size_t best = 0;
        float bestD = 1e30f;
        for (std::size_t i = 0; i < n; ++i) {
            Vector2 d = p - pts[i];
            float dd = d.x * d.x + d.y * d.y;
            if (dd < bestD) {
                bestD = dd;
                best = i;
            }
        }
        w[best] = 1.0f;
    }
}

const char* ParamTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace

// ---------------- pose buffers ----------------

void Animator::Pose::Resize(std::size_t n) {
    rot.resize(n);
    pos.resize(n);
    mask.resize(n);
}

// Rotations start at the zero quaternion, not identity, because SampleClip adds weighted
// quaternions into them; an identity start would leak into every blend.
void Animator::Pose::Clear() {
    std::fill(rot.begin(), rot.end(), Quaternion(0, 0, 0, 0));
    std::fill(pos.begin(), pos.end(), Vector3::zero());
    std::fill(mask.begin(), mask.end(), uint8_t{0});
}

// ---------------- description ----------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Everything derived from the old controller is dropped before the new one is read, so a null
    // controller leaves no parameters, layers or compiled data. Evaluate then just writes the rest
    // pose of the bound targets. Parameter values and state progress do not carry over, even when
    // the same controller is set again.
    controller_ = std::move(controller);
    compiled_.reset();
    params_.clear();
    layers_.clear();
    bind_.dirty = true;
    if (!controller_) return;
    const AnimatorController& c = *controller_;
    for (const auto& p : c.parameters) {
        // The first declaration wins. Skipping the repeat keeps names unique, so a lookup by name
        // and a compiled index mean the same entry.
        if (std::any_of(params_.begin(), params_.end(), [&](const Param& q) { return q.name == p.name; })) {
            Log::Error("Animator controller '" + c.name + "': parameter '" + p.name + "' is declared twice");
            continue;
        }
        // Only a Bool takes its default from defaultBool; a Trigger starts unset whatever the
        // description says.
        params_.push_back(
            {p.name, p.type, p.defaultFloat, p.type == AnimatorParameterType::Bool && p.defaultBool});
    }
    // The names go to Build in the order of params_, since the compiled states and transitions
    // refer to parameters by index into that vector. Reordering or removing entries afterwards
    // would make conditions read the wrong values.
    std::vector<std::string> names;
    names.reserve(params_.size());
    for (const Param& p : params_) names.push_back(p.name);
    compiled_ = Compiled::Build(controller_, names);
    for (const auto& l : compiled_->layers) {
        LayerState ls;
        ls.weight = l.weight;
        ls.state = l.defaultState;
        layers_.push_back(ls);
    }
}

void Animator::SetAvatar(std::shared_ptr<const Avatar> avatar) {
    avatar_ = std::move(avatar);
    bind_.dirty = true;
}

// ---------------- parameters ----------------

void Animator::ReportOnce(const std::string& key, const std::string& line) const {
    // insert reports success only the first time a key is seen. Callers usually run every frame,
    // so without this one misspelt name would flood the log.
    if (reported_.insert(key).second) Log::Error(line);
}

// Returns the index of a parameter with this name and type, or -1 after logging. Callers treat -1
// as "ignore the write" or "return zero or false", so a wrong name never stops the game. The
// wrong-type message has its own key, separate from the one for a missing name.
int Animator::FindParam(std::string_view name, AnimatorParameterType type, const char* use) const {
    for (std::size_t i = 0; i < params_.size(); ++i) {
        if (params_[i].name != name) continue;
        if (params_[i].type != type) {
            ReportOnce(std::string(name) + "/type", "Animator on '" + gameObject().name + "': parameter '" +
                                                        std::string(name) + "' is a " +
                                                        ParamTypeName(params_[i].type) + ", not a " +
                                                        ParamTypeName(type) + " (" + use + ")");
            return -1;
        }
        return static_cast<int>(i);
    }
    ReportOnce(std::string(name), "Animator on '" + gameObject().name + "': parameter '" + std::string(name) +
                                      "' does not exist (" + use + ")");
    return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = FindParam(name, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0) params_[static_cast<std::size_t>(i)].f = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = FindParam(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = FindParam(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) params_[static_cast<std::size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = FindParam(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}

// A trigger shares the bool's storage and stays set across frames until a transition that tests it
// is taken in StepLayer, or ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
    int i = FindParam(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) params_[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = FindParam(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) params_[static_cast<std::size_t>(i)].b = false;
}

bool Animator::GetTrigger(std::string_view name) const {
    int i = FindParam(name, AnimatorParameterType::Trigger, "GetTrigger");
    return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}

// Asks without logging and regardless of type, which makes it the way to probe for an optional
// parameter; the getters would report a missing one.
bool Animator::HasParameter(std::string_view name) const {
    return std::any_of(params_.begin(), params_.end(), [&](const Param& p) { return p.name == name; });
}

// ---------------- layers ----------------

bool Animator::CheckLayer(int layer, const char* use) const {
    if (layer >= 0 && layer < layerCount()) return true;
    ReportOnce("layer/" + std::to_string(layer), "Animator on '" + gameObject().name + "': layer " +
                                                     std::to_string(layer) + " does not exist (" + use + ")");
    return false;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!CheckLayer(layer, "SetLayerWeight")) return;
    // clamp lets NaN through, and a NaN weight would spread into every blended bone, so values
    // that are not finite become 0.
    layers_[static_cast<std::size_t>(layer)].weight =
        std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

float Animator::GetLayerWeight(int layer) const {
    if (!CheckLayer(layer, "GetLayerWeight")) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

// During a cross-fade this is already the state being faded to, because StepLayer switches the
// current state when the transition starts. A bad layer gives an empty name without a log line.
// The view refers to compiled data, so copy the text before calling SetController.
std::string_view Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    int s = layers_[static_cast<std::size_t>(layer)].state;
    if (s < 0) return {};
    return compiled_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)].name;
}

// Not wrapped for looping states: 2.3 means 30 percent into the third pass. During a cross-fade it
// is the time of the incoming state.
float Animator::NormalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].time;
}

// A transition without duration never shows up here, since it switches state without keeping a
// previous one.
bool Animator::IsInTransition(int layer) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return layers_[static_cast<std::size_t>(layer)].prevState >= 0;
}

// ---------------- IK settings ----------------

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    // IK goals, hints and look-at settings persist: ApplyIK reads them every frame without
    // resetting them. To release a limb, set its weights back to 0.
    goals_[Index(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    goals_[Index(goal)].rotation = rotation.normalized();
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[Index(goal)].positionWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[Index(goal)].rotationWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}
void Animator::SetIKHintPosition(AvatarIKHint hint, Vector3 position) {
    hints_[Index(hint)].position = position;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    hints_[Index(hint)].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}
void Animator::SetLookAtPosition(Vector3 position) {
    look_.position = position;
}
// The overall weight multiplies the body and head shares in ApplyIK. clampWeight limits the turn:
// 0 allows 180 degrees, 0.5 allows 90 and 1 allows none.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    auto c = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    look_.weight = c(weight);
    look_.body = c(bodyWeight);
    look_.head = c(headWeight);
    look_.eyes = c(eyesWeight);
    look_.clamp = c(clampWeight);
}

Transform* Animator::GetBoneTransform(HumanBone bone) const {
    // Asked before the first frame (a component's Start): bind now rather than answer nothing.
    if (bind_.dirty) const_cast<Animator*>(this)->Bind();
    if (!bind_.human || BoneIndex(bone) >= kHumanBoneCount) return nullptr;
    return bind_.avatar.bone(bone);
}

// ---------------- binding ----------------

void Animator::Bind() {
    // Cleared up front and set again below if the rig cannot be matched, so the next Evaluate or
    // GetBoneTransform tries once more.
    bind_.dirty = false;
    bind_.human = false;
    bind_.targets.clear();
    bind_.clipTargets.clear();
    bind_.avatar.Clear();
    Transform& root = transform();
    if (avatar_) {
        std::string missing;
        if (bind_.avatar.Bind(*avatar_, root, &missing)) {
            bind_.human = true;
            Quaternion rootInv = Quaternion::Inverse(root.rotation());
            for (HumanBone b : AllHumanBones()) {
                Transform* t = bind_.avatar.bone(b);
                Target tg;
                tg.transform = t;
                // The raw transform pointer would dangle once its object is destroyed. The weak
                // reference lets TargetsAlive notice that before the pointer is used.
                tg.alive = t ? WeakRef<GameObject>(&t->gameObject()) : WeakRef<GameObject>();
                const std::size_t i = BoneIndex(b);
                // An avatar with a stored rest pose supplies the reference. Otherwise the
                // transforms as they stand at bind time count as rest, and the rotation relative
                // to the root is computed from the current world rotations.
                if (t && avatar_->hasRestPose) {
                    tg.restPosition = avatar_->rest[i].localPosition;
                    tg.restRotation = avatar_->rest[i].localRotation;
                    bind_.modelRotation[i] = avatar_->rest[i].modelRotation;
                } else if (t) {
                    tg.restPosition = t->localPosition();
                    tg.restRotation = t->localRotation();
                    bind_.modelRotation[i] = (rootInv * t->rotation()).normalized();
                }
                // Pushed even when the rig lacks this bone, with a null transform. That keeps the
                // target index equal to BoneIndex(b), which the clip maps below rely on; named
                // transforms come after these slots.
                bind_.targets.push_back(tg);
            }
        } else {
            // Retried every frame until the model is there; said once per avatar and missing bone.
            ReportOnce("bind/" + avatar_->name + "/" + missing,
                       "Animator on '" + gameObject().name + "': rig '" + avatar_->name + "' has no bone '" +
                           missing + "' under the object");
            bind_.dirty = true;
        }
    }
    if (compiled_) {
        for (const AnimationClip* clip : compiled_->clips) {
            // One entry per track, holding its target index or -1 when nothing matches. SampleClip
            // walks tracks and map together, so a clip's track list must not grow after binding
            // unless Bind runs again.
            std::vector<int> map(clip->tracks.size(), -1);
            for (std::size_t ti = 0; ti < clip->tracks.size(); ++ti) {
                const BoneTrack& tr = clip->tracks[ti];
                if (tr.bone != HumanBone::Count) {
                    if (bind_.human && bind_.targets[BoneIndex(tr.bone)].transform)
                        map[ti] = static_cast<int>(BoneIndex(tr.bone));
                    continue;
                }
                // The animated object's own name is tried first, so a named track can also move
                // the root itself.
                Transform* t = root.gameObject().name == tr.path ? &root : root.FindDeep(tr.path);
                if (!t) continue;
                // A named track may hit a transform that is already a humanoid bone or belongs to
                // another clip. Reusing its slot matters: with two slots for one transform, the
                // later write in Evaluate would override the earlier one.
                auto it = std::find_if(bind_.targets.begin(), bind_.targets.end(),
                                       [&](const Target& x) { return x.transform == t; });
                if (it == bind_.targets.end()) {
                    Target tg;
                    tg.transform = t;
                    tg.alive = WeakRef<GameObject>(&t->gameObject());
                    tg.restPosition = t->localPosition();
                    tg.restRotation = t->localRotation();
                    bind_.targets.push_back(tg);
                    // push_back may move the vector's storage, which invalidates the old iterator,
                    // so it is taken afresh before the index is computed.
                    it = bind_.targets.end() - 1;
                }
                map[ti] = static_cast<int>(it - bind_.targets.begin());
            }
            bind_.clipTargets[clip] = std::move(map);
        }
    }
    const std::size_t n = bind_.targets.size();
    bind_.pose.Resize(n);
    bind_.layerPose.Resize(n);
    bind_.a.Resize(n);
    bind_.b.Resize(n);
    // The first n sums belong to rotations and the next n to positions, hence the n + k index used
    // while sampling.
    bind_.weightSum.assign(n * 2, 0.0f);
}

bool Animator::TargetsAlive() const {
    // A null transform is a bone the rig lacks, not one that was destroyed, so it does not force a
    // new Bind.
    for (const auto& t : bind_.targets)
        if (t.transform && !t.alive) return false;
    return true;
}

// ---------------- state machines ----------------

void Animator::ChildWeights(int layerIndex, int state, std::vector<float>& ws) const {
    const auto& st =
        compiled_->layers[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(state)];
    // An axis without a parameter has index -1 and reads as 0.
    auto param = [&](int i) { return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.0f; };
    if (st.type == BlendTreeType::Simple1D) {
        std::vector<float> th;
        for (const auto& c : st.children) th.push_back(c.threshold);
        Weights1D(th, param(st.paramX), ws);
    } else {
        std::vector<Vector2> pts;
        for (const auto& c : st.children) pts.push_back(c.position);
        Weights2D(pts, Vector2(param(st.paramX), param(st.paramY)), ws);
    }
}

// Seconds for one pass of a state. A blend tree uses the average of its clips' durations by
// current weight: 1.2 s at 0.25 and 0.8 s at 0.75 give 0.9 s. The result changes as the parameters
// move, which is why state time is kept normalised.
float Animator::StateLength(int layerIndex, int state) {
    const auto& st =
        compiled_->layers[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(state)];
    float len = 0.0f;
    if (st.type == BlendTreeType::None) {
        len = st.clip ? st.clip->duration() : 0.0f;
    } else {
        std::vector<float> ws;
        ChildWeights(layerIndex, state, ws);
        for (std::size_t i = 0; i < st.children.size(); ++i)
            if (st.children[i].clip) len += ws[i] * st.children[i].clip->duration();
    }
    // StepLayer divides by this length, so a state without a clip, or with one that has no extent,
    // counts as one second. Its time still advances and exit times still work.
    return len > 1e-4f ? len : 1.0f;
}

// Advances one layer and takes at most one transition. dt already includes the animator's speed
// and may be negative.
void Animator::StepLayer(int layerIndex, float dt) {
    LayerState& L = layers_[static_cast<std::size_t>(layerIndex)];
    const Compiled::Layer& C = compiled_->layers[static_cast<std::size_t>(layerIndex)];
    if (L.state < 0) return;
    const Compiled::State& cur = C.states[static_cast<std::size_t>(L.state)];
    const float before = L.time;
    // Seconds become a fraction of the state's length: 0.1 s at speed 1 in a 0.5 s state adds 0.2.
    L.time += dt * cur.speed / StateLength(layerIndex, L.state);
    if (L.prevState >= 0) {
        const Compiled::State& prev = C.states[static_cast<std::size_t>(L.prevState)];
        // The outgoing state keeps playing during the fade instead of freezing on its last pose.
        L.prevTime += dt * prev.speed / StateLength(layerIndex, L.prevState);
        // The absolute value lets a fade finish under backward playback; with a speed of 0 it
        // stands still.
        L.fadeElapsed += std::fabs(dt);
        if (L.fadeElapsed >= L.fadeDuration) L.prevState = -1;
        // Triggers set during the fade stay pending, as no condition is tested here. A looping
        // state whose exit time passes during the fade has to wait for its next loop.
        return;  // a cross-fade runs to its end before the next transition
    }
    // List order is priority: the first transition that passes every test is taken and the loop
    // ends.
    for (const auto& tr : C.transitions) {
        // A negative from means the transition applies in any state. Without the toSelf check on
        // the next line, such a transition could restart its own target for as long as its
        // conditions hold.
        if (tr.from >= 0 && tr.from != L.state) continue;
        if (tr.from < 0 && tr.to == L.state && !tr.toSelf) continue;
        if (tr.hasExitTime && !ExitPassed(cur.loop, before, L.time, tr.exitTime)) continue;
        // All conditions must hold, and a transition with none passes once the tests above let it
        // through.
        bool pass = true;
        for (std::size_t i = 0; i < tr.params.size() && pass; ++i) {
            const Param& p = params_[static_cast<std::size_t>(tr.params[i])];
            switch (tr.modes[i]) {
                case ConditionMode::If:
                    pass = p.type == AnimatorParameterType::Float ? p.f != 0.0f : p.b;
                    break;
                case ConditionMode::IfNot:
                    pass = p.type == AnimatorParameterType::Float ? p.f == 0.0f : !p.b;
                    break;
                case ConditionMode::Greater:
                    pass = p.f > tr.thresholds[i];
                    break;
                case ConditionMode::Less:
                    pass = p.f < tr.thresholds[i];
                    break;
                case ConditionMode::Equals:
                    pass = p.f == tr.thresholds[i];
                    break;
                case ConditionMode::NotEqual:
                    pass = p.f != tr.thresholds[i];
                    break;
            }
        }
        if (!pass) continue;
        // Triggers are consumed only after the whole transition has passed, so one blocked by
        // another condition keeps its trigger. Parameters are shared and layers step in index
        // order, so a later layer no longer sees a trigger that an earlier one used.
        for (int pi : tr.params)
            if (params_[static_cast<std::size_t>(pi)].type == AnimatorParameterType::Trigger)
                params_[static_cast<std::size_t>(pi)].b = false;
        // Without a duration prevState stays -1 and the change is a hard cut.
        if (tr.duration > 0.0f) {
            L.prevState = L.state;
            L.prevTime = L.time;
            L.fadeElapsed = 0.0f;
            L.fadeDuration = tr.duration;
        }
        L.state = tr.to;
        // The new state starts at its beginning; the time by which the old state overshot its exit
        // time is not carried over.
        L.time = 0.0f;
        break;
    }
}

// ---------------- sampling ----------------

void Animator::SampleClip(const AnimationClip& clip, float seconds, float weight, Pose& out) {
    auto it = bind_.clipTargets.find(&clip);
    if (it == bind_.clipTargets.end()) return;
    const std::vector<int>& map = it->second;
    const std::size_t n = bind_.targets.size();
    for (std::size_t ti = 0; ti < clip.tracks.size(); ++ti) {
        int target = map[ti];
        if (target < 0) continue;
        const std::size_t k = static_cast<std::size_t>(target);
        const BoneTrack& tr = clip.tracks[ti];
        const Target& tg = bind_.targets[k];
        const bool human = tr.bone != HumanBone::Count;
        if (tr.hasRotation()) {
            Quaternion q = tr.SampleRotation(seconds);
            // Humanoid values are made absolute local rotations before summing, so they can be
            // mixed with named tracks that hit the same target.
            if (human) q = tg.restRotation * q;
            Quaternion& acc = out.rot[k];
            // q and -q are the same rotation but would cancel out in a sum. Flipping to the side
            // of what is already there keeps the short way round; the first contribution meets a
            // zero quaternion, gives a dot of 0 and goes in unchanged.
            if (Quaternion::Dot(acc, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
            acc = {acc.x + q.x * weight, acc.y + q.y * weight, acc.z + q.z * weight, acc.w + q.w * weight};
            out.mask[k] |= kRot;
            bind_.weightSum[k] += weight;
        }
        if (tr.hasPosition()) {
            Vector3 p = tr.SamplePosition(seconds);
            if (human) p = tg.restPosition + p;
            out.pos[k] += p * weight;
            out.mask[k] |= kPos;
            bind_.weightSum[n + k] += weight;
        }
    }
}

// Samples one state, single clip or blend tree, into a cleared pose. It uses the shared weightSum
// as scratch and has finished with it on return, so calls may follow one another but not overlap.
void Animator::SampleState(int layerIndex, int state, float normalizedTime, Pose& out) {
    out.Clear();
    std::fill(bind_.weightSum.begin(), bind_.weightSum.end(), 0.0f);
    const auto& st =
        compiled_->layers[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(state)];
    const float phase = Phase(normalizedTime, st.loop);
    if (st.type == BlendTreeType::None) {
        if (st.clip) SampleClip(*st.clip, phase * st.clip->duration(), 1.0f, out);
    } else {
        std::vector<float> ws;
        ChildWeights(layerIndex, state, ws);
        // Every child is read at the same phase of its own duration, so a long walk cycle and a
        // short run cycle stay in step while they blend.
        for (std::size_t i = 0; i < st.children.size(); ++i)
            if (st.children[i].clip && ws[i] > 1e-5f)
                SampleClip(*st.children[i].clip, phase * st.children[i].clip->duration(), ws[i], out);
    }
    const std::size_t n = bind_.targets.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Normalising removes the total weight from a rotation. Positions are divided by the
        // weight that really contributed: if only a child with weight 0.6 animates a position, p *
        // 0.6 / 0.6 restores p rather than pulling it toward zero.
        if (out.mask[k] & kRot) out.rot[k] = out.rot[k].normalized();
        if ((out.mask[k] & kPos) && bind_.weightSum[n + k] > 0.0f)
            out.pos[k] = out.pos[k] / bind_.weightSum[n + k];
    }
}

// ---------------- frame ----------------

void Animator::Evaluate(float dt) {
    // Must come first: a rebind can change the number of targets and resizes every buffer used
    // below.
    if (bind_.dirty || !TargetsAlive()) Bind();
    const std::size_t n = bind_.targets.size();
    Pose& pose = bind_.pose;
    // Each frame starts again from rest, so nothing builds up between frames and a target that no
    // layer animates returns to its rest transform.
    for (std::size_t k = 0; k < n; ++k) {
        pose.rot[k] = bind_.targets[k].restRotation;
        pose.pos[k] = bind_.targets[k].restPosition;
        pose.mask[k] = 0;
    }
    if (compiled_) {
        // A speed that is not finite pauses the animation; one NaN step would otherwise stay in
        // the state times for good.
        const float step = std::isfinite(speed) ? dt * speed : 0.0f;
        // All layers step before any is sampled, including those with zero weight, so a layer that
        // is faded in later is already in the right state.
        for (int l = 0; l < layerCount(); ++l) StepLayer(l, step);
        for (int l = 0; l < layerCount(); ++l) {
            const LayerState& L = layers_[static_cast<std::size_t>(l)];
            const float w = L.weight;
            if (w <= 0.0f || L.state < 0) continue;
            Pose& lp = bind_.layerPose;
            SampleState(l, L.state, L.time, bind_.a);
            if (L.prevState >= 0) {
                SampleState(l, L.prevState, L.prevTime, bind_.b);
                // Share of the incoming state: 0.1 s into a 0.25 s fade gives 0.4.
                const float t =
                    L.fadeDuration > 0.0f ? std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f) : 1.0f;
                for (std::size_t k = 0; k < n; ++k) {
                    const uint8_t ma = bind_.a.mask[k], mb = bind_.b.mask[k];
                    lp.mask[k] = ma | mb;
                    // Where only one of the two states animates a channel, the result of the lower
                    // layers stands in for the other. The bone then fades to or from what lies
                    // beneath instead of jumping when the fade ends.
                    Quaternion from = (mb & kRot) ? bind_.b.rot[k] : pose.rot[k];
                    Quaternion to = (ma & kRot) ? bind_.a.rot[k] : pose.rot[k];
                    lp.rot[k] = Quaternion::Slerp(from, to, t);
                    Vector3 pf = (mb & kPos) ? bind_.b.pos[k] : pose.pos[k];
                    Vector3 pt = (ma & kPos) ? bind_.a.pos[k] : pose.pos[k];
                    lp.pos[k] = Vector3::Lerp(pf, pt, t);
                }
            } else {
                // Exchanges the buffers instead of copying them. The old content now in bind_.a
                // does not matter, as SampleState clears it before the next use.
                std::swap(lp, bind_.a);
            }
            const bool additive =
                compiled_->layers[static_cast<std::size_t>(l)].blending == LayerBlending::Additive;
            for (std::size_t k = 0; k < n; ++k) {
                const Target& tg = bind_.targets[k];
                if (lp.mask[k] & kRot) {
                    if (additive) {
                        // An additive layer contributes its difference from rest, scaled by
                        // slerping from identity and applied on top of the lower layers. Positions
                        // work alike: rest 1.0, sampled 1.1 and weight 0.5 add 0.05. An override
                        // layer instead moves the pose toward its own value by w.
                        Quaternion delta = Quaternion::Inverse(tg.restRotation) * lp.rot[k];
                        pose.rot[k] =
                            (pose.rot[k] * Quaternion::Slerp(Quaternion::identity(), delta, w)).normalized();
                    } else {
                        pose.rot[k] = Quaternion::Slerp(pose.rot[k], lp.rot[k], w);
                    }
                }
                if (lp.mask[k] & kPos) {
                    pose.pos[k] = additive ? pose.pos[k] + (lp.pos[k] - tg.restPosition) * w
                                           : Vector3::Lerp(pose.pos[k], lp.pos[k], w);
                }
                pose.mask[k] |= lp.mask[k];
            }
        }
    }
    // Written before the IK callbacks, so OnAnimatorIK sees this frame's animated bones when it
    // chooses its goals. Targets without animation are written as well, which overwrites changes
    // made to them elsewhere.
    for (std::size_t k = 0; k < n; ++k) {
        Transform* t = bind_.targets[k].transform;
        if (!t) continue;
        t->SetLocalRotation(pose.rot[k]);
        t->SetLocalPosition(pose.pos[k]);
    }
    if (compiled_) {
        GameObject& g = gameObject();
        for (int l = 0; l < layerCount(); ++l) {
            if (!compiled_->layers[static_cast<std::size_t>(l)].ikPass) continue;
            // Indexing with the size read anew on each pass tolerates a component list that grows
            // while a handler runs.
            for (std::size_t i = 0; i < g.components().size(); ++i) {
                Component* c = g.components()[i].get();
                if (c->isActiveAndEnabled()) c->OnAnimatorIK(l);
            }
        }
    }
    // Runs once after all callbacks and whether or not a layer has ikPass, so goals set outside
    // OnAnimatorIK count too.
    ApplyIK();
}

void Animator::ApplyIK() {
    if (!bind_.human) return;
    const AvatarBinding& bones = bind_.avatar;
    const Quaternion rootRot = transform().rotation();
    const Vector3 fwd = rootRot * Vector3::forward();
    const Vector3 up = rootRot * Vector3::up();
    const Vector3 right = rootRot * Vector3::right();

    // Look-at: the body (spine, chest) first, then the head, each from where the pose left it.
    if (look_.weight > 0.0f) {
        const float maxAngle = (1.0f - look_.clamp) * 180.0f;
        auto turn = [&](HumanBone b, float w) {
            Transform* t = bones.bone(b);
            if (!t || w <= 0.0f) return;
            // Bone axes differ between rigs. Undoing the bone's rest rotation in model space
            // yields the local axis that points forward at rest, and that is the axis to aim at
            // the target.
            Vector3 axis = Quaternion::Inverse(bind_.modelRotation[BoneIndex(b)]) * Vector3::forward();
            RotateToward(*t, axis, look_.position, w, maxAngle);
        };
        const float body = look_.weight * look_.body;
        // Parents turn before children, since each turn carries the bones below it along. With
        // weight 1 and body 0.5 the spine gets 0.15 and the chest 0.25; on a rig without a chest
        // the spine takes both turns.
        turn(HumanBone::Spine, body * 0.3f);
        turn(bones.bone(HumanBone::Chest) ? HumanBone::Chest : HumanBone::Spine, body * 0.5f);
        turn(HumanBone::Head, look_.weight * look_.head);
    }

    // One limb to solve: its goal, its hint and three bones from root to tip. bend is a world
    // direction for the middle joint, built from the root's axes so that it follows the character.
    struct Chain {
        AvatarIKGoal goal;
        AvatarIKHint hint;
        HumanBone upper, mid, end;
        Vector3 bend;
    };
    // Knees bend forward; elbows bend back and down, with a slight outward part whose sign differs
    // between left and right.
    const Chain chains[] = {
        {AvatarIKGoal::LeftFoot, AvatarIKHint::LeftKnee, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg,
         HumanBone::LeftFoot, fwd},
        {AvatarIKGoal::RightFoot, AvatarIKHint::RightKnee, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg,
         HumanBone::RightFoot, fwd},
        {AvatarIKGoal::LeftHand, AvatarIKHint::LeftElbow, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm,
         HumanBone::LeftHand, (-fwd - up - right * 0.3f).normalized()},
        {AvatarIKGoal::RightHand, AvatarIKHint::RightElbow, HumanBone::RightUpperArm,
         HumanBone::RightLowerArm, HumanBone::RightHand, (-fwd - up + right * 0.3f).normalized()},
    };
    // Limbs come after the look-at because turning the spine and chest moves the shoulders, and
    // the hands must be solved from where those end up.
    for (const Chain& ch : chains) {
        const Goal& g = goals_[Index(ch.goal)];
        // With both weights at zero the limb keeps its sampled pose and the solver is not called.
        if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
        Transform* a = bones.bone(ch.upper);
        Transform* b = bones.bone(ch.mid);
        Transform* c = bones.bone(ch.end);
        if (!a || !b || !c) continue;
        TwoBoneGoal tg;
        tg.position = g.position;
        tg.positionWeight = g.positionWeight;
        // The goal rotation is relative to the bone's rest orientation in the model, not to its
        // raw axes. An identity goal gives a foot or hand the orientation it has at rest in an
        // unrotated model, whatever the rig's bone axes are.
        tg.rotation = (g.rotation * bind_.modelRotation[BoneIndex(ch.end)]).normalized();
        tg.rotationWeight = g.rotationWeight;
        tg.hint = hints_[Index(ch.hint)].position;
        tg.hintWeight = hints_[Index(ch.hint)].weight;
        tg.bendDirection = ch.bend;
        SolveTwoBoneIK(*a, *b, *c, tg);
    }
}

// ---------------- registration ----------------

void Animator::OnEnable() {
    // Add ignores an animator it already holds, so it does not matter if the system's constructor
    // has picked this one up.
    gameObject().world().GetSystem<AnimationSystem>().Add(*this);
}

// Remove only blanks the slot in the system's list, so an animator can be disabled from within
// OnAnimatorIK while that list is being walked. If there is no animation system, there is nothing
// to leave.
void Animator::OnDisable() {
    if (auto* s = gameObject().world().FindSystem<AnimationSystem>()) s->Remove(*this);
}

}  // namespace fw
