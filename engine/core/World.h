#pragma once
// The World runs the scene: it owns the objects, builds scenes by name and runs the frame.
//
// Frame order (Step):
//   1. Start of every component that is active, enabled and not yet started (creation order).
//   2. Fixed steps: as many 0.02 s steps as the scaled time has accumulated (at most maximumDeltaTime's
//      worth); each runs every FixedUpdate, then every system's FixedStep (the physics step), then
//      AfterFixedStep (trigger events).
//   3. Update.
//   4. Routines whose wait is over, then delayed calls that are due (scaled time; real time for the calls
//      asked for with InvokeRealtime).
//   5. Systems' Animate (pose, OnAnimatorIK, skinning).
//   6. LateUpdate.
//   7. Systems' EndFrame (render submission and sound).
//   8. Objects whose destruction is due are removed; a requested scene load happens.
// Within a phase components run by execution order, then creation order (the scene builder's order).
//
// Awake runs when an object is first active: for a scene being built, after the builder returns and before
// any Start; for a copied template, right after copying; for a component added at run time, at once.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace fw {

/// A per-scene service driven by the frame (physics world, animation, renderer submission).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// Lower runs first within each hook.
    virtual int order() const { return 0; }
    /// After every FixedUpdate of one step; dt is the fixed step.
    virtual void FixedStep(float dt) {}
    /// After FixedStep: events such as trigger enters.
    virtual void AfterFixedStep() {}
    /// After Update, routines and delayed calls: animation and IK.
    virtual void Animate(float dt) {}
    /// After LateUpdate: rendering and sound.
    virtual void EndFrame(float dt) {}
    /// An object is about to be removed (free handles that point into it).
    virtual void OnObjectDestroyed(GameObject& obj) {}
};

/// Builds the content of a scene into the world.
using SceneBuilder = std::function<void(World&)>;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world the game runs in (the last one made current).
    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    // ---- scenes ----
    /// Registers a scene builder under a name (process-wide).
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);
    static std::vector<std::string> SceneNames();
    /// Asks for the scene to be loaded at the end of the frame. An unknown name logs an error and keeps the
    /// scene.
    void LoadScene(std::string_view name);
    /// Replaces the scene at once (start-up, tests, scenarios between frames). False for an unknown name, and
    /// then the scene stays as it was. Every object not kept by DontDestroyOnLoad gets OnDisable and
    /// OnDestroy and is gone when this returns (references to them dangle; WeakRef notices), so are the
    /// scene's systems and the destroys still waiting; the new scene's objects have had Awake and OnEnable,
    /// their Start comes with the next frame. Never call it during a frame (from a component's callback the
    /// caller would be deleted under its own feet): use LoadScene there. Called during a frame anyway, it
    /// asserts; a release build logs it and loads the scene at the end of the frame, as LoadScene does.
    bool LoadSceneNow(std::string_view name);
    /// Name of the current scene ("" before any load).
    const std::string& sceneName() const { return sceneName_; }
    /// Counts completed scene loads.
    int sceneLoadCount() const { return sceneLoads_; }
    /// Scene requested for the end of this frame, or "".
    const std::string& pendingScene() const { return pendingScene_; }

    // ---- objects ----
    /// Creates an active object in the scene (under parent if given, local pose identity).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Creates a template: an object outside the scene that only serves to be copied; never updated or found.
    GameObject& CreateTemplate(std::string name);
    /// Copies an object and its children at a world pose; the copy is named after the original plus
    /// "(Clone)". References between the copied objects and components point into the copy. The copy is in
    /// the scene at once: outside a scene build its active components get Awake and OnEnable before this
    /// returns (placed at the pose first), Start with the next frame's starts; inside a build they wake with
    /// the rest of the scene. The copy of a template is live (unless its parent is a template); copying a
    /// live object copies its components' current field values.
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    /// Copies keeping the original's local pose (under parent if given); otherwise as above.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    /// Removes the object and its children at the end of the frame, or after delay scaled seconds. Until then
    /// the object is still in the scene: found by name, updated, drawn. When it goes, its whole subtree gets
    /// OnDisable, then OnDestroy, its delayed calls and routines are dropped and the systems forget it (its
    /// colliders and bodies leave the physics world); references to it dangle afterwards (WeakRef notices).
    /// Destroying it again keeps the earlier time. Safe to call from any callback, also on the caller's
    /// object.
    void Destroy(GameObject& obj, float delay = 0.0f);
    /// Removes one component: it gets OnDisable and OnDestroy and is deleted before this returns, with its
    /// delayed calls and routines. Never call it on the component whose callback (Start, FixedUpdate, Update,
    /// LateUpdate, a delayed call or a routine) is running: that asserts, and a release build logs it and
    /// removes the component at the end of the frame instead (switched off until then).
    void Destroy(Component& c);
    /// Keeps a root object across scene loads.
    void DontDestroyOnLoad(GameObject& obj);

    /// First active object in the scene with the name.
    GameObject* Find(std::string_view name) const;
    /// First object in the scene with the name, active or not.
    GameObject* FindIncludingInactive(std::string_view name) const;
    /// First active object with the tag.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// First active component of type T in the scene.
    template <class T>
    T* FindObjectOfType() const {
        for (auto& o : objects_)
            if (o->activeInHierarchy() && !o->isTemplate())
                if (auto* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    /// All scene objects (templates excluded), in creation order.
    std::vector<GameObject*> AllObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

    // ---- systems ----
    /// The scene's system of type S, made on first use; systems are dropped at each scene load.
    template <class S>
    S& GetSystem() {
        auto it = systems_.find(std::type_index(typeid(S)));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        AddSystem(std::type_index(typeid(S)), std::move(s));
        return ref;
    }
    template <class S>
    S* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    /// A system that outlives scene loads (the renderer, the audio device).
    void AddPersistentSystem(std::shared_ptr<SceneSystem> s);

    // ---- frame ----
    /// Runs one frame of `frameSeconds` real seconds (scaled by Time::timeScale).
    void Step(float frameSeconds);
    /// Runs one fixed step alone (every FixedUpdate, the physics step, trigger events): benchmarks of the
    /// physics step. A game frame always goes through Step.
    void StepFixedOnly();
    /// Fixed steps the last Step ran.
    int lastFixedSteps() const { return lastFixedSteps_; }
    /// Calls every OnApplicationQuit.
    void Quit();
    /// Calls OnApplicationPause(paused) on every awake component whose object is active and which is enabled.
    void ApplicationPause(bool paused);
    /// Removes every object, persistent ones too (end of run, tests).
    void Clear();

    // ---- used by Component ----
    /// A delayed call by name after `seconds` of scaled time, or of real time when `realtime` is set.
    void AddInvoke(Component& c, std::string_view name, float seconds, bool realtime = false);
    void CancelInvokes(Component& c, std::string_view name, bool all);
    bool HasInvoke(const Component& c, std::string_view name) const;
    int AddRoutine(Component& c, Routine r);
    void StopRoutine(Component& c, int id, bool all);
    /// Stops routines of components of this object (deactivation).
    void StopRoutinesOf(GameObject& obj);
    /// Calls Awake/OnEnable/OnDisable as an object's hierarchy activation changes.
    void ActivationChanged(GameObject& obj, bool nowActive);
    void ComponentEnabledChanged(Component& c);
    void ComponentAdded(Component& c);
    bool building() const { return building_ > 0; }

private:
    struct Invoke {
        Component* target;
        std::string name;
        double due;
        uint64_t seq;
        bool realtime = false;  ///< due counts Time::unscaledTime
    };
    struct RoutineSlot {
        Component* owner;
        int id;
        Routine routine;
    };
    struct PendingDestroy {
        GameObject* obj;
        double due;
    };

    void AddSystem(std::type_index t, std::unique_ptr<SceneSystem> s);
    void RunStarts();
    void RunFixedStepPhase();
    void RefreshOrder();
    // phase: 0 FixedUpdate, 1 Update, 2 LateUpdate (the bits of Component::phases()).
    template <class F>
    void ForEachLive(unsigned phase, F&& f);
    void RunRoutines();
    void RunInvokes();
    void ProcessDestroys(bool all);
    void RemoveComponent(Component& c);
    /// Runs one of `c`'s callbacks with `c` noted as the running component.
    template <class F>
    void RunAs(Component* c, F&& f);
    void RemoveObject(GameObject& obj);
    void DeliverEnable(GameObject& obj, bool on);
    void FinishBuild(std::vector<GameObject*>& created);
    GameObject& CopyOf(const GameObject& original, Transform* parent, const Vector3* position,
                       const Quaternion* rotation);
    GameObject& CloneRecursive(const GameObject& src, Transform* parent, CloneMap& map,
                               std::vector<GameObject*>& created);
    std::vector<SceneSystem*> SortedSystems() const;

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Component*> comps_;  // ordered by (executionOrder, seq)
    bool compsDirty_ = false;
    static constexpr unsigned kPhaseCount = 3;
    std::vector<Component*> phaseComps_[kPhaseCount];  // comps_ that have each phase's entry point
    bool phasesDirty_ = true;
    bool startsDirty_ = true;        // something happened that may let a waiting component start
    std::vector<Component*> phase_;  // snapshot used while a phase runs
    std::vector<Component*> unstarted_;
    std::vector<Invoke> invokes_;
    std::vector<RoutineSlot> routines_;
    std::vector<PendingDestroy> destroys_;
    std::vector<Component*> componentDestroys_;  // broken-contract removals, done at the frame's end
    Component* running_ = nullptr;               // the component whose callback the frame loop is running
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<std::shared_ptr<SceneSystem>> persistentSystems_;
    std::vector<GameObject*>* buildList_ = nullptr;
    std::string sceneName_;
    std::string pendingScene_;
    double accumulator_ = 0.0;
    uint64_t seq_ = 0;
    int nextRoutineId_ = 1;
    int building_ = 0;
    int sceneLoads_ = 0;
    int lastFixedSteps_ = 0;
    bool inFrame_ = false;
};

/// Shorthands on the current world, named as the game code calls them.
inline GameObject* FindObject(std::string_view name) {
    return World::Current().Find(name);
}
inline GameObject* FindWithTag(std::string_view tag) {
    return World::Current().FindWithTag(tag);
}
inline void Destroy(GameObject& obj, float delay = 0.0f) {
    obj.world().Destroy(obj, delay);
}
inline GameObject& Instantiate(const GameObject& original, Vector3 p, Quaternion r,
                               Transform* parent = nullptr) {
    return original.world().Instantiate(original, p, r, parent);
}

}  // namespace fw
