#pragma once
// The scene graph: objects (GameObject) with a Transform and components.
//
// Objects are owned by the World. Components are plain classes deriving from Behaviour<T>; their entry points
// are called by the World in the frame order documented in World.h. Pointers to objects and components stay
// valid until the end of the frame in which they are destroyed; keep a WeakRef across frames when the target
// may be destroyed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace fw {

class GameObject;
class Component;
class World;
class Collider;

/// Coordinate space for Rotate and Translate.
enum class Space { Self, World };

/// Position, rotation and scale relative to a parent; world pose computed on demand.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    /// Position relative to the parent, metres.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    /// Rotation relative to the parent.
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); }
    /// Scale relative to the parent.
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    /// Local Euler angles, degrees in [0, 360).
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

    /// World position, metres.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    /// World rotation.
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    /// World Euler angles, degrees in [0, 360).
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    /// Sets world position and rotation together.
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    /// Product of the scales up the chain (exact only without rotated non-uniform parents).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    /// Rotates a direction from local to world (no scale).
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    /// Rotates and scales a vector from local to world.
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    /// Rotates by Euler angles (degrees) about local or world axes.
    void Rotate(Vector3 eulers, Space space = Space::Self);
    /// Rotates by angle degrees about an axis in local or world space.
    void Rotate(Vector3 axis, float angle, Space space);
    void Translate(Vector3 d, Space space = Space::Self);
    /// Turns the forward axis toward a world point.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose is.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    /// Direct child by name, or a path of names separated by '/'; nullptr when missing.
    Transform* Find(std::string_view path) const;
    /// First descendant (depth first) with the name; nullptr when missing.
    Transform* FindDeep(std::string_view name) const;
    int GetSiblingIndex() const;
    Transform* root();
    bool IsChildOf(const Transform& other) const;

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
};

/// Maps template objects and components to their copies while copying a template.
class CloneMap {
public:
    /// Replaces a pointer into the template by the matching pointer into the copy; others are kept.
    template <class T>
    void Remap(T*& p) const {
        if (!p) return;
        if constexpr (std::is_base_of_v<Component, T>) {
            auto it = comps.find(p);
            if (it != comps.end()) p = static_cast<T*>(it->second);
        } else if constexpr (std::is_same_v<T, GameObject>) {
            auto it = objects.find(p);
            if (it != objects.end()) p = it->second;
        } else if constexpr (std::is_same_v<T, Transform>) {
            auto it = transforms.find(p);
            if (it != transforms.end()) p = it->second;
        }
    }
    template <class T>
    void Remap(std::vector<T*>& v) const {
        for (auto*& p : v) Remap(p);
    }
    std::unordered_map<const void*, Component*> comps;
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Transform*, Transform*> transforms;
};

/// Base of every component. Derive from Behaviour<T>, not from this class directly.
class Component {
public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    /// Enabled components get their entry points while their object is active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    /// Type name for logs.
    virtual const char* TypeName() const = 0;
    /// Which of FixedUpdate (bit 0), Update (bit 1) and LateUpdate (bit 2) the component has; the frame only
    /// calls those.
    virtual unsigned phases() const { return 7u; }

    // Entry points, in the order the World calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnAnimatorIK(int layerIndex) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    /// The app went to the background (true) or came back to the front (false).
    virtual void OnApplicationPause(bool pauseStatus) {}

    /// Calls the method registered under `name` after `seconds` of scaled time.
    void Invoke(std::string_view name, float seconds);
    /// The same after `seconds` of real time: it runs on while the game's time is held or scaled to 0.
    void InvokeRealtime(std::string_view name, float seconds);
    /// Cancels every pending delayed call of this component.
    void CancelInvoke();
    /// Cancels pending delayed calls of one method.
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    /// Calls a registered method now; an unknown name logs an error and does nothing. Returns whether it ran.
    bool CallMethod(std::string_view name);
    bool HasMethod(std::string_view name) const;

    /// Starts a routine owned by this component (runs at once to its first wait). Returns its id.
    int StartCoroutine(Routine r);
    void StopCoroutine(int id);
    void StopAllCoroutines();

    /// Components with a lower order run first within a phase; equal orders run in creation order.
    int executionOrder() const { return executionOrder_; }

protected:
    Component() = default;
    Component(const Component& o)
        : methods_(o.methods_), enabled_(o.enabled_), executionOrder_(o.executionOrder_) {}
    Component& operator=(const Component&) = delete;

    /// Registers a method that delayed calls and buttons may call by name.
    template <class T>
    void RegisterMethod(std::string name, void (T::*m)()) {
        methods_.emplace_back(std::move(name), [m](Component& c) { (static_cast<T&>(c).*m)(); });
    }
    /// Sets the phase order; call from the constructor (before the component joins the world).
    void SetExecutionOrder(int order) { executionOrder_ = order; }

private:
    friend class World;
    friend class GameObject;
    template <class T>
    friend class Behaviour;
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    /// Fixes pointer fields after the component was copied with a template.
    virtual void RemapReferences(const CloneMap& map) {}

    std::vector<std::pair<std::string, std::function<void(Component&)>>> methods_;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    int executionOrder_ = 0;
    uint64_t seq_ = 0;
};

/// Base for concrete components: gives them copying with templates.
template <class T>
class Behaviour : public Component {
public:
    const char* TypeName() const override { return typeid(T).name(); }
    unsigned phases() const override {
        // A component that does not declare an entry point has the base's (a pointer to Component's member).
        using Base = void (Component::*)();
        return (std::is_same_v<decltype(&T::FixedUpdate), Base> ? 0u : 1u) |
               (std::is_same_v<decltype(&T::Update), Base> ? 0u : 2u) |
               (std::is_same_v<decltype(&T::LateUpdate), Base> ? 0u : 4u);
    }

private:
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

/// A node of the scene graph.
class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    /// Layer index 0..31 (see Layers.h).
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return active_; }
    /// Own flag and every parent's flag on.
    bool activeInHierarchy() const;
    /// Switches the own flag; components get OnEnable/OnDisable (and Awake the first time) as needed.
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// True for templates: objects that are not in the scene and only serve to be copied.
    bool isTemplate() const { return template_; }
    bool destroyed() const { return destroyPending_; }

    /// Adds a component of type T built from args; the object owns it. On an active object in the scene,
    /// outside a scene build, it gets Awake and (when enabled) OnEnable before this returns and Start before
    /// its first Update; during a build or on an inactive object it wakes later, when the build ends or the
    /// object becomes active; on a template never (its copies do). Its place in each phase follows its
    /// execution order, then the order components were added.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// On this object or a descendant (depth first); inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Stable weak handle: tells whether the object still exists.
    std::weak_ptr<GameObject> weak() const { return self_; }

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->gameObject().template CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::weak_ptr<GameObject> self_;
    bool active_ = true;
    bool template_ = false;
    bool persistent_ = false;
    bool destroyPending_ = false;
};

/// A weak reference to an object that may be destroyed.
template <class T = GameObject>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) : p_(p), alive_(p ? Owner(p).weak() : std::weak_ptr<GameObject>{}) {}
    T* get() const { return alive_.expired() ? nullptr : p_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    static GameObject& Owner(T* p) {
        if constexpr (std::is_same_v<T, GameObject>)
            return *p;
        else
            return p->gameObject();
    }
    T* p_ = nullptr;
    std::weak_ptr<GameObject> alive_;
};

}  // namespace fw
