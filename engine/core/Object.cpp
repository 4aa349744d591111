/*
 * Computes poses for a tree of scene nodes, and routes changes in activity, enabling, delayed
 * calls and routines to the owning World. Nodes store only local position, rotation and scale, so
 * each world value is found by walking the parent links, and world setters convert back into the
 * parent's space before storing. The tree is kept twice, as a parent pointer and as the parent's
 * child list, and both must change together. An object is active only if its own flag and those of
 * its ancestors are on, so reparenting and flag changes compare that result before and after and
 * tell the World only of a real difference.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {

// ---------------- Transform ----------------

Vector3 Transform::position() const {
    // Starts in the parent's space and moves one level outward per step: scale, then rotate, then
    // offset. With no rotation, local (1,0,0) under a parent scaled by 2 at (10,0,0) gives 1 * 2 +
    // 10 = 12 on x.
    Vector3 p = localPosition_;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local. Normalizing keeps rounding errors from building up over repeated calls.
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    const Transform* t = this;
    for (; t; t = t->parent_) p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

namespace {
// Divides per axis and gives 0 where the scale is 0, so a flattened axis yields a finite result
// instead of infinity or NaN.
Vector3 SafeDiv(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
}  // namespace

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // The recursion reaches the root first, because the outermost transform was applied last and
    // must be undone first. Each level then reverses offset, rotation and scale in that order: x =
    // 12 under an unrotated node at 10 with scale 2 gives (12 - 10) / 2 = 1.
    if (parent_) p = parent_->InverseTransformPoint(p);
    return SafeDiv(Quaternion::Inverse(localRotation_) * (p - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(Vector3 v) const {
    for (const Transform* t = this; t; t = t->parent_)
        v = t->localRotation_ * Vector3::Scale(t->localScale_, v);
    return v;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    if (parent_) v = parent_->InverseTransformVector(v);
    return SafeDiv(Quaternion::Inverse(localRotation_) * v, localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    for (const Transform* t = parent_; t; t = t->parent_)
        m = Matrix4x4::TRS(t->localPosition_, t->localRotation_, t->localScale_) * m;
    return m;
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion r = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes; the other branch multiplies the
    // world rotation on the left to turn about world axes.
    if (space == Space::Self)
        localRotation_ = (localRotation_ * r).normalized();
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    Quaternion r = Quaternion::AngleAxis(angle, axis);
    if (space == Space::Self)
        localRotation_ = (localRotation_ * r).normalized();
    else
        SetRotation(r * rotation());
}

void Transform::Translate(Vector3 d, Space space) {
    // Self space turns the step by the world rotation but does not scale it, so a step of length 1
    // moves 1 metre even on an object scaled by 2.
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 f = worldPoint - position();
    // A squared length below 1e-12 means the target is within about a micrometre, too close to
    // give a direction; the rotation is left as it was.
    if (f.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(f, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starting at the new parent itself also catches an object being parented to itself. A cycle
    // would make every walk up the parent links endless.
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) {
            Log::Error("Cannot parent " + owner_->name + " under its own child");
            return;
        }
    // Activity and world pose depend on the parent chain, so they are read before the links
    // change.
    bool wasActive = owner_->activeInHierarchy();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // The setters above already work against the new parent. Scale is divided by the new
        // parent's total: world scale 2 under a parent of total scale 4 becomes local 0.5.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        localScale_ = SafeDiv(ws, ps);
    }
    bool nowActive = owner_->activeInHierarchy();
    // Told last, so the World sees the finished links and pose.
    if (wasActive != nowActive) owner_->world().ActivationChanged(*owner_, nowActive);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        // Without a slash, substr takes the rest of the path. "a/b" looks for "a" among the
        // children, then "b" among the children of "a"; the first sibling with a matching name
        // wins, with no backtracking to a later one.
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path never enters the loop and gives nullptr rather than this transform.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child beats a direct second child.
    for (Transform* c : children_) {
        if (c->owner_->name == name) return c;
        if (Transform* d = c->FindDeep(name)) return d;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    // Roots have no sibling list here, so they all report 0.
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Counts a transform as a child of itself, since the walk starts at this one.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// ---------------- Component ----------------

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Attach there is no owner, so only the flag is stored.
    if (owner_) owner_->world().ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::Invoke(std::string_view name, float seconds) {
    // Needs an owner, which Attach sets after construction; the delayed call and routine methods
    // therefore cannot be used in a component's constructor.
    owner_->world().AddInvoke(*this, name, seconds);
}
void Component::InvokeRealtime(std::string_view name, float seconds) {
    owner_->world().AddInvoke(*this, name, seconds, true);
}
void Component::CancelInvoke() {
    owner_->world().CancelInvokes(*this, {}, true);
}
void Component::CancelInvoke(std::string_view name) {
    owner_->world().CancelInvokes(*this, name, false);
}
bool Component::IsInvoking(std::string_view name) const {
    return owner_->world().HasInvoke(*this, name);
}

bool Component::HasMethod(std::string_view name) const {
    for (auto& [n, f] : methods_)
        if (n == name) return true;
    return false;
}

bool Component::CallMethod(std::string_view name) {
    for (auto& [n, f] : methods_)
        if (n == name) {
            // The first registration wins when a name was registered twice.
            f(*this);
            return true;
        }
    Log::Error("Trying to call method " + std::string(name) + " that " + (owner_ ? owner_->name : "?") +
               " does not have");
    return false;
}

int Component::StartCoroutine(Routine r) {
    return owner_->world().AddRoutine(*this, std::move(r));
}
void Component::StopCoroutine(int id) {
    owner_->world().StopRoutine(*this, id, false);
}
void Component::StopAllCoroutines() {
    owner_->world().StopRoutine(*this, 0, true);
}

// ---------------- GameObject ----------------

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first, while the object is still linked to its parent and children, so their
    // destructors can still walk the tree.
    components_.clear();
    if (transform_.parent_) {
        auto& sib = transform_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &transform_), sib.end());
    }
    // Surviving children become roots and keep their local pose, so no pointer to this transform
    // remains in them.
    for (Transform* c : transform_.children_) c->parent_ = nullptr;
}

bool GameObject::activeInHierarchy() const {
    if (template_) return false;
    for (const Transform* t = &transform_; t; t = t->parent_)
        if (!t->owner_->active_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    bool was = activeInHierarchy();
    active_ = on;
    bool now = activeInHierarchy();
    // Under an inactive parent both results are false: the flag changes, but the World hears
    // nothing until the parent chain turns on.
    if (was != now) world_->ActivationChanged(*this, now);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // Taken before the move, which leaves c empty. Owner and list entry are in place before the
    // World is told, so it can reach the object through the component.
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->ComponentAdded(ref);
}

}  // namespace fw
