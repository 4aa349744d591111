/*
 * Runs a world of game objects: it creates, clones and removes them, calls their components'
 * callbacks in a fixed order, and swaps scenes. Step drives a frame: clocks, waiting Starts, fixed
 * steps, Update, routines, delayed calls, system animation, LateUpdate, the systems' frame end,
 * then queued removals and a requested scene load. Objects own their components, while the lists
 * for ordering, starting, delayed calls, routines and removals hold bare pointers to them, so a
 * removal must strike its entries before memory is freed. Dirty flags put off sorting and the
 * search for startable components until the next use.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <limits>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fw {
namespace {
// The first world constructed takes this slot and MakeCurrent replaces it. The destructor empties
// it only when it still names the dying world, so a temporary second world doesn't unseat the
// current one.
World* g_current = nullptr;

// A function-local static is built on first use, so scenes can be registered from static
// initialisers whatever their order. std::less<> lets find take a string_view without building a
// string.
std::map<std::string, SceneBuilder, std::less<>>& Registry() {
    static std::map<std::string, SceneBuilder, std::less<>> r;
    return r;
}

}  // namespace

// Routine awaiters read the world's clock when they suspend.
coro::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    // A 0.5 s wait begun at scaled time 10.0 gives 10.5, and RunRoutines resumes it in the first
    // frame whose Time::time has reached that.
    resumeAt = Time::time + static_cast<double>(w.seconds);
    waitFrame = false;
    return {};
}
coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
    // resumeAt keeps its old value, which does no harm because RunRoutines looks at this flag
    // first.
    waitFrame = true;
    return {};
}

World::World() {
    if (!g_current) g_current = this;
}

World::~World() {
    // Objects go while the systems still exist, because RemoveObject tells every system about each
    // object it removes.
    Clear();
    systems_.clear();
    persistentSystems_.clear();
    if (g_current == this) g_current = nullptr;
}

World& World::Current() {
    if (!g_current) {
        // Built once, on the first call that finds no current world. If another world takes over
        // and later dies, the same fallback comes back with whatever it holds.
        static World fallback;
        g_current = &fallback;
    }
    return *g_current;
}
World* World::CurrentOrNull() {
    return g_current;
}
void World::MakeCurrent() {
    g_current = this;
}

// ---------------- scenes ----------------

void World::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    Registry()[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

std::vector<std::string> World::SceneNames() {
    std::vector<std::string> out;
    for (auto& [n, b] : Registry()) out.push_back(n);
    return out;
}

void World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
        return;
    }
    // Only one request is kept, so the last valid one of a frame wins; Step carries it out after
    // the frame's removals. An unknown name leaves an earlier request standing.
    pendingScene_ = std::string(name);
}

bool World::LoadSceneNow(std::string_view name) {
    // Loading in mid-frame would free components whose callbacks may still be running. The call
    // then becomes a request, and its result says only that the scene is registered, not that it
    // has loaded.
    if (!FW_CONTRACT(!inFrame_)) {
        Log::Error("World: LoadSceneNow during a frame; '" + std::string(name) +
                   "' loads at the frame's end");
        LoadScene(name);
        return HasScene(name);
    }
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
        return false;
    }
    SceneBuilder builder = it->second;  // copy: the builder may register scenes
    // A direct load overrides a request that is still waiting.
    pendingScene_.clear();
    // Remove everything that belongs to the scene, then the scene's systems.
    std::vector<GameObject*> roots;
    // Roots are enough, since RemoveObject takes the whole subtree. They are gathered first
    // because each removal erases from objects_.
    for (auto& o : objects_)
        if (!o->persistent_ && !o->transform_.parent_) roots.push_back(o.get());
    for (GameObject* r : roots) RemoveObject(*r);
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                   [](const PendingDestroy& d) { return !d.obj->persistent_; }),
                    destroys_.end());
    systems_.clear();
    // Left-over fixed-step time of the old scene must not cause a step in the new one.
    accumulator_ = 0.0;
    sceneName_ = std::string(name);
    std::vector<GameObject*> created;
    // While building_ is above zero, new components are registered but not woken, and buildList_
    // collects every new object. FinishBuild wakes them afterwards, so an Awake can already find
    // objects the builder made later.
    buildList_ = &created;
    ++building_;
    builder(*this);
    --building_;
    buildList_ = nullptr;
    FinishBuild(created);
    ++sceneLoads_;
    Log::Info("Scene loaded: " + sceneName_);
    return true;
}

// ---------------- objects ----------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    obj->self_ = obj;
    // Taken before the pointer is moved away. It stays valid when objects_ grows, because the
    // vector moves pointers, not the objects.
    GameObject& ref = *obj;
    objects_.push_back(std::move(obj));
    if (parent) {
        // A piece built under a template is part of that template and must stay dormant with it.
        ref.template_ = parent->gameObject().template_;
        ref.transform_.parent_ = parent;
        parent->children_.push_back(&ref.transform_);
    }
    if (buildList_) buildList_->push_back(&ref);
    return ref;
}

GameObject& World::CreateTemplate(std::string name) {
    GameObject& g = CreateObject(std::move(name));
    // Set this before adding components: ComponentAdded then registers nothing, so a template's
    // components get no Awake, Start or Update. Only copies made outside a template come to life.
    g.template_ = true;
    return g;
}

// Copies one object and then its children, depth first, noting each old object, transform and
// component with its copy in the map. Nothing is registered or woken here; CopyOf does that once
// the whole tree exists.
GameObject& World::CloneRecursive(const GameObject& src, Transform* parent, CloneMap& map,
                                  std::vector<GameObject*>& created) {
    auto obj = std::make_shared<GameObject>(*this, src.name);
    obj->self_ = obj;
    GameObject& g = *obj;
    objects_.push_back(std::move(obj));
    created.push_back(&g);
    if (buildList_) buildList_->push_back(&g);
    g.tag = src.tag;
    g.layer = src.layer;
    g.active_ = src.active_;
    // Taken from the new parent, not from the source: a template copied to the top level becomes a
    // live object, and one copied under a template stays part of that template.
    g.template_ = parent ? parent->gameObject().template_ : false;
    g.transform_.localPosition_ = src.transform_.localPosition_;
    g.transform_.localRotation_ = src.transform_.localRotation_;
    g.transform_.localScale_ = src.transform_.localScale_;
    if (parent) {
        g.transform_.parent_ = parent;
        parent->children_.push_back(&g.transform_);
    }
    map.objects[&src] = &g;
    map.transforms[&src.transform_] = &g.transform_;
    for (auto& c : src.components_) {
        auto copy = c->CloneComponent();
        copy->owner_ = &g;
        // A copy of a component that is already running must go through its own Awake, OnEnable
        // and Start.
        copy->awoken_ = copy->started_ = copy->enabledCalled_ = false;
        map.comps[c.get()] = copy.get();
        g.components_.push_back(std::move(copy));
    }
    for (Transform* ch : src.transform_.children_)
        CloneRecursive(ch->gameObject(), &g.transform_, map, created);
    return g;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    return CopyOf(original, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    return CopyOf(original, parent, &position, &rotation);
}

GameObject& World::CopyOf(const GameObject& original, Transform* parent, const Vector3* position,
                          const Quaternion* rotation) {
    CloneMap map;
    std::vector<GameObject*> created;
    GameObject& root = CloneRecursive(original, parent, map, created);
    // Only the root is renamed: "Crate" becomes "Crate(Clone)", while its children keep their
    // names.
    root.name = original.name + "(Clone)";
    // Placed before Awake so the copy wakes where it belongs.
    if (position) root.transform_.SetPosition(*position);
    if (rotation) root.transform_.SetRotation(*rotation);
    for (GameObject* g : created)
        for (auto& c : g->components_) {
            // Needs the finished map, because a component may refer to an object that was cloned
            // after its owner.
            c->RemapReferences(map);
            if (!g->template_) {
                c->seq_ = ++seq_;
                comps_.push_back(c.get());
                unstarted_.push_back(c.get());
                compsDirty_ = true;
                startsDirty_ = true;
            }
        }
    // During a scene build the copies are in buildList_ already, and LoadSceneNow wakes them with
    // the rest.
    if (!building_) FinishBuild(created);
    return root;
}

void World::Destroy(GameObject& obj, float delay) {
    // Without a delay the due time is minus infinity, so the object goes at the next
    // ProcessDestroys. With a delay of 2 at scaled time 10 it is due at 12.
    double due =
        delay > 0.0f ? Time::time + static_cast<double>(delay) : -std::numeric_limits<double>::infinity();
    for (auto& d : destroys_)
        if (d.obj == &obj) {
            // A second request can only bring the removal forward: due at 12, then asked for 11,
            // it goes at 11; asked for 15, it stays at 12.
            d.due = std::min(d.due, due);
            return;
        }
    destroys_.push_back({&obj, due});
}

void World::Destroy(Component& c) {
    // running_ is the component whose callback RunAs is executing. Freeing it now would destroy an
    // object whose method is still on the call stack, so it is switched off and queued for
    // ProcessDestroys.
    if (!FW_CONTRACT(&c != running_)) {
        Log::Error("World: a component of '" + c.gameObject().name +
                   "' destroyed from its own callback; it goes at the frame's end");
        c.SetEnabled(false);
        if (std::find(componentDestroys_.begin(), componentDestroys_.end(), &c) == componentDestroys_.end())
            componentDestroys_.push_back(&c);
        return;
    }
    RemoveComponent(c);
}

template <class F>
void World::RunAs(Component* c, F&& f) {
    // The outer component is put back rather than cleared, so after a nested run it is still
    // protected from its own destruction.
    Component* outer = running_;
    running_ = c;
    f();
    running_ = outer;
}

void World::RemoveComponent(Component& c) {
    GameObject& g = c.gameObject();
    for (auto it = g.components_.begin(); it != g.components_.end(); ++it)
        if (it->get() == &c) {
            // The callbacks come first, while the component is still owned and registered. Each
            // one answers an earlier call: OnDisable only after OnEnable, OnDestroy only after
            // Awake.
            if (c.enabledCalled_) c.OnDisable();
            if (c.awoken_) c.OnDestroy();
            CancelInvokes(c, {}, true);
            StopRoutine(c, 0, true);
            comps_.erase(std::remove(comps_.begin(), comps_.end(), &c), comps_.end());
            // phaseComps_ still holds the pointer; the flag makes RefreshOrder rebuild those lists
            // from comps_ before ForEachLive reads them again.
            phasesDirty_ = true;
            unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), &c), unstarted_.end());
            phase_.erase(std::remove(phase_.begin(), phase_.end(), &c), phase_.end());
            // This frees the component, so it must follow the clearing of every list that points
            // to it.
            g.components_.erase(it);
            return;
        }
}

void World::DontDestroyOnLoad(GameObject& obj) {
    // Starts from the root whichever member was passed, because LoadSceneNow decides by roots and
    // a removed root takes its children along. Objects attached later are not marked by this call.
    Transform* r = obj.transform_.root();
    std::vector<Transform*> stack{r};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->owner_->persistent_ = true;
        for (Transform* c : t->children_) stack.push_back(c);
    }
}

GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name == name && o->activeInHierarchy() && !o->destroyPending_) return o.get();
    return nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view name) const {
    // Switched-off objects count here, but templates do not. The scan goes in creation order, so
    // the oldest object with the name wins.
    for (auto& o : objects_)
        if (o->name == name && !o->template_ && !o->destroyPending_) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending_) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->template_) out.push_back(o.get());
    return out;
}

void World::AddSystem(std::type_index t, std::unique_ptr<SceneSystem> s) {
    systems_.emplace(t, std::move(s));
}

void World::AddPersistentSystem(std::shared_ptr<SceneSystem> s) {
    persistentSystems_.push_back(std::move(s));
}

std::vector<SceneSystem*> World::SortedSystems() const {
    std::vector<SceneSystem*> out;
    for (auto& [t, s] : systems_) out.push_back(s.get());
    for (auto& s : persistentSystems_) out.push_back(s.get());
    // The stable sort keeps scene systems ahead of persistent ones of equal order.
    std::stable_sort(out.begin(), out.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
    return out;
}

// ---------------- life cycle ----------------

void World::ComponentAdded(Component& c) {
    startsDirty_ = true;
    GameObject& g = c.gameObject();
    if (g.template_) return;
    c.seq_ = ++seq_;
    comps_.push_back(&c);
    compsDirty_ = true;
    unstarted_.push_back(&c);
    // In these cases the component is only registered. FinishBuild or ActivationChanged wakes it
    // later through DeliverEnable.
    if (building_ || !g.activeInHierarchy()) return;
    c.awoken_ = true;
    c.Awake();
    // Asked after Awake, which may have switched the component or its object off. It may also have
    // toggled enabled_, in which case ComponentEnabledChanged has delivered OnEnable already.
    if (c.enabled_ && g.activeInHierarchy() && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void World::ComponentEnabledChanged(Component& c) {
    startsDirty_ = true;
    GameObject& g = c.gameObject();
    // A component not yet awake gets no OnEnable here, since Awake must come first; DeliverEnable
    // handles both when its object becomes active.
    if (building_ || g.template_ || !g.activeInHierarchy() || !c.awoken_) return;
    // enabledCalled_ records what was last delivered, so OnEnable and OnDisable alternate and
    // setting the same state twice calls nothing.
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    } else if (!c.enabled_ && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void World::DeliverEnable(GameObject& g, bool on) {
    // Copy: a callback may add components.
    std::vector<Component*> list;
    for (auto& c : g.components_) list.push_back(c.get());
    for (Component* c : list) {
        if (on) {
            if (!g.activeInHierarchy()) return;  // a callback switched it off again
            // Awake runs once, on the first activation, even for a disabled component; only
            // OnEnable depends on enabled_.
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->enabledCalled_ && g.activeInHierarchy()) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

void World::ActivationChanged(GameObject& obj, bool nowActive) {
    startsDirty_ = true;
    if (building_ || obj.template_) return;
    // Depth first over the part of the hierarchy whose activation follows obj.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        auto& ch = g->transform_.children_;
        // Children are pushed in reverse so that they pop in sibling order: with children A and B,
        // A and its whole subtree come before B. A child that is itself switched off is left out
        // with its subtree, as its effective state doesn't change.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            if ((*it)->owner_->active_) stack.push_back((*it)->owner_);
    }
    for (GameObject* g : order) {
        // Routines end for good on deactivation and do not continue when the object comes back.
        // Delayed calls stay queued, since RunInvokes checks only for pending destruction.
        if (!nowActive) StopRoutinesOf(*g);
        DeliverEnable(*g, nowActive);
    }
}

void World::FinishBuild(std::vector<GameObject*>& created) {
    startsDirty_ = true;
    for (std::size_t i = 0; i < created.size(); ++i) {
        GameObject* g = created[i];
        // Asked for each object just before waking it, because an earlier Awake may have switched
        // it off or marked it for removal.
        if (g->template_ || g->destroyPending_ || !g->activeInHierarchy()) continue;
        DeliverEnable(*g, true);
    }
}

void World::RefreshOrder() {
    if (compsDirty_) {
        // Lower execution order goes first, then the earlier registered: orders 0, -10, 0 with
        // seq_ 1, 2, 3 run as 2, 1, 3. Only additions need this sort, since erasing keeps the
        // order.
        std::stable_sort(comps_.begin(), comps_.end(), [](const Component* a, const Component* b) {
            if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
            return a->seq_ < b->seq_;
        });
        compsDirty_ = false;
        phasesDirty_ = true;
    }
    if (phasesDirty_) {
        // Per phase, only the components that have that entry point: most of a map's components (renderers,
        // colliders) have none, and the physics step runs several times a frame.
        for (unsigned p = 0; p < kPhaseCount; ++p) {
            // A phase's number is its bit in phases(): FixedUpdate is 0 and tests 1, Update is 1
            // and tests 2, LateUpdate is 2 and tests 4.
            phaseComps_[p].clear();
            for (Component* c : comps_)
                if (c->phases() & (1u << p)) phaseComps_[p].push_back(c);
        }
        phasesDirty_ = false;
    }
}

template <class F>
void World::ForEachLive(unsigned phase, F&& f) {
    RefreshOrder();
    // The walk uses a copy, so components added by a callback wait for a later walk. It is a
    // member rather than a local so that RemoveComponent and RemoveObject can strike freed
    // components from it; the loop therefore reads the size anew each turn.
    phase_ = phaseComps_[phase];
    for (std::size_t i = 0; i < phase_.size(); ++i) {
        Component* c = phase_[i];
        // Keeps the frame callbacks from reaching a component before its Start.
        if (!c->started_ || !c->enabled_) continue;
        GameObject& g = *c->owner_;
        if (g.destroyPending_ || !g.activeInHierarchy()) continue;
        RunAs(c, [&] { f(*c); });
    }
}

void World::RunStarts() {
    // Nothing that could let a waiting component start (added, enabled, activated) happened since the last
    // look: the waiting ones (switched-off map pieces) are not walked again every frame.
    if (unstarted_.empty() || !startsDirty_) return;
    // Cleared before any Start runs, so a Start that adds or enables something sets it again and
    // the next RunStarts looks once more.
    startsDirty_ = false;
    std::vector<Component*> list;
    std::vector<Component*> keep;
    for (Component* c : unstarted_) {
        if (c->started_) continue;
        if (c->enabled_ && c->awoken_ && c->owner_->activeInHierarchy() && !c->owner_->destroyPending_)
            list.push_back(c);
        else
            keep.push_back(c);
    }
    unstarted_ = std::move(keep);
    std::stable_sort(list.begin(), list.end(), [](const Component* a, const Component* b) {
        if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
        return a->seq_ < b->seq_;
    });
    for (Component* c : list) {
        // An earlier Start may have switched this one off or destroyed it.
        if (c->started_) continue;
        if (!(c->enabled_ && c->owner_->activeInHierarchy())) {
            // Back to waiting; enabling the component or activating its object sets startsDirty_
            // and brings it up again.
            unstarted_.push_back(c);
            continue;
        }
        c->started_ = true;
        RunAs(c, [c] { c->Start(); });
    }
}

void World::AddInvoke(Component& c, std::string_view name, float seconds, bool realtime) {
    if (!c.HasMethod(name)) {
        Log::Error("Trying to Invoke method " + std::string(name) + " that " + c.gameObject().name +
                   " does not have");
        return;
    }
    const double now = realtime ? Time::unscaledTime : Time::time;
    // The due time belongs to the chosen clock: 1.5 s asked for at 10.0 is due at 11.5. A negative
    // delay counts as zero, and seq_ keeps calls with equal due times in the order they were made.
    invokes_.push_back(
        {&c, std::string(name), now + static_cast<double>(std::max(0.0f, seconds)), ++seq_, realtime});
}

void World::CancelInvokes(Component& c, std::string_view name, bool all) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&](const Invoke& i) { return i.target == &c && (all || i.name == name); }),
                   invokes_.end());
}

bool World::HasInvoke(const Component& c, std::string_view name) const {
    for (auto& i : invokes_)
        if (i.target == &c && i.name == name) return true;
    return false;
}

void World::RunInvokes() {
    if (invokes_.empty()) return;
    std::vector<Invoke> due;
    auto waiting = [](const Invoke& i) { return i.due > (i.realtime ? Time::unscaledTime : Time::time); };
    // Waiting calls move to the front and keep their order; everything from mid on is due.
    auto mid = std::stable_partition(invokes_.begin(), invokes_.end(), waiting);
    // Due calls leave invokes_ before the first one runs, so a callback may add or cancel calls
    // without disturbing the loop. A call added now waits for the next RunInvokes, even with no
    // delay, and cancelling no longer reaches this batch.
    due.assign(std::make_move_iterator(mid), std::make_move_iterator(invokes_.end()));
    invokes_.erase(mid, invokes_.end());
    // The two clocks do not compare: the scaled calls of a frame run first, then the real-time ones, each
    // by due time.
    std::stable_sort(due.begin(), due.end(), [](const Invoke& a, const Invoke& b) {
        // When the clocks differ, a sorts first exactly when b is the real-time call.
        if (a.realtime != b.realtime) return b.realtime;
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& i : due) {
        // The target may have been destroyed by an earlier call of this batch.
        if (!i.target->gameObject().destroyPending_) RunAs(i.target, [&] { i.target->CallMethod(i.name); });
    }
}

int World::AddRoutine(Component& c, Routine r) {
    if (!c.gameObject().activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + c.gameObject().name +
                   "' is inactive!");
        return 0;
    }
    int id = nextRoutineId_++;
    // Runs to the first wait inside the caller's own call. A routine that ends without waiting is
    // never stored, though it still gets an id; 0 means it was refused.
    r.Resume();
    if (!r.done()) routines_.push_back({&c, id, std::move(r)});
    return id;
}

void World::StopRoutine(Component& c, int id, bool all) {
    for (auto& s : routines_)
        if (s.owner == &c && (all || s.id == id)) s.owner = nullptr;  // collected after the current pass
}

void World::StopRoutinesOf(GameObject& obj) {
    // Slots are only marked, not erased, because this can be called while RunRoutines walks the
    // vector by index.
    for (auto& s : routines_)
        if (s.owner && &s.owner->gameObject() == &obj) s.owner = nullptr;
}

void World::RunRoutines() {
    double now = Time::time;
    // Fixed before the loop, so routines started during this pass, which are appended behind n,
    // get their first resume in a later frame.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!routines_[i].owner) continue;
        Routine& r = routines_[i].routine;
        bool ready = r.waitingFrame() || now >= r.resumeAt();
        if (!ready) continue;
        // Must come before the resume, because the routine's next wait may set the flag again.
        r.ClearFrameWait();
        // Move out while it runs: the routine may start others (growing the vector).
        Routine running = std::move(r);
        RunAs(routines_[i].owner, [&] { running.Resume(); });
        // The slot is looked up by index again, since r may dangle after the vector has grown. If
        // the routine was stopped while running, its owner is null and the sweep below destroys
        // it.
        routines_[i].routine = std::move(running);
        if (routines_[i].routine.done()) routines_[i].owner = nullptr;
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.owner; }),
        routines_.end());
}

void World::RemoveObject(GameObject& obj) {
    // Children first go with their parent; deliver disable and destroy to the whole subtree first.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        for (Transform* c : g->transform_.children_) stack.push_back(c->owner_);
    }
    // The whole subtree is marked before any callback, so Find and the frame loops already pass
    // over objects that are about to go.
    for (GameObject* g : subtree) g->destroyPending_ = true;
    // Every OnDisable in the subtree runs before the first OnDestroy, so no component is torn down
    // while a sibling or child still counts as enabled.
    for (GameObject* g : subtree)
        for (auto& c : g->components_)
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
    for (GameObject* g : subtree)
        for (auto& c : g->components_)
            if (c->awoken_) c->OnDestroy();
    // The systems hear of each object while it and its components still exist.
    for (GameObject* g : subtree)
        for (auto* s : SortedSystems()) s->OnObjectDestroyed(*g);
    // Reads the component's owner_, so all the clearing that uses it has to happen before the
    // components are freed below.
    auto inSubtree = [&](const Component* c) {
        return c && std::find(subtree.begin(), subtree.end(), c->owner_) != subtree.end();
    };
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&](const Invoke& i) { return inSubtree(i.target); }),
                   invokes_.end());
    for (auto& s : routines_)
        if (inSubtree(s.owner)) s.owner = nullptr;
    comps_.erase(std::remove_if(comps_.begin(), comps_.end(), inSubtree), comps_.end());
    componentDestroys_.erase(std::remove_if(componentDestroys_.begin(), componentDestroys_.end(), inSubtree),
                             componentDestroys_.end());
    phasesDirty_ = true;
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), inSubtree), unstarted_.end());
    phase_.erase(std::remove_if(phase_.begin(), phase_.end(), inSubtree), phase_.end());
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                   [&](const PendingDestroy& d) {
                                       return std::find(subtree.begin(), subtree.end(), d.obj) !=
                                              subtree.end();
                                   }),
                    destroys_.end());
    // Detach the root from its parent, then free the subtree (children before parents).
    if (Transform* p = obj.transform_.parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj.transform_), sib.end());
        obj.transform_.parent_ = nullptr;
    }
    // subtree lists parents before their children, so walking it backwards frees the children
    // first.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        auto pos = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == g; });
        if (pos != objects_.end()) {
            // Done by hand because erasing from objects_ drops only the world's share. If
            // something else still holds the object, it is left without components or links to
            // freed transforms.
            g->components_.clear();
            g->transform_.children_.clear();
            g->transform_.parent_ = nullptr;
            objects_.erase(pos);
        }
    }
}

void World::ProcessDestroys(bool all) {
    // Removals put off by a broken contract go first: their objects may be due as well.
    std::vector<Component*> components;
    components.swap(componentDestroys_);
    for (Component* c : components) RemoveComponent(*c);
    if (destroys_.empty()) return;
    double now = Time::time;
    // Collected separately because RemoveObject erases from destroys_ as it works.
    std::vector<GameObject*> due;
    for (auto& d : destroys_)
        if (all || d.due <= now) due.push_back(d.obj);
    for (GameObject* g : due) {
        // Already gone with a parent?
        bool present = std::any_of(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == g; });
        // With a parent and its child both due, removing the parent has already freed the child.
        // The check above compares addresses only and never reads through the pointer.
        if (present) RemoveObject(*g);
    }
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                   [&](const PendingDestroy& d) {
                                       return std::find(due.begin(), due.end(), d.obj) != due.end();
                                   }),
                    destroys_.end());
}

// ---------------- frame ----------------

void World::RunFixedStepPhase() {
    // Inside a fixed step deltaTime means the step's length. The frame's value is lost here, so
    // both callers put it back afterwards.
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTime += static_cast<double>(Time::fixedDeltaTime);
    Time::inFixedTimeStep = true;
    ForEachLive(0, [](Component& c) { c.FixedUpdate(); });
    auto systems = SortedSystems();
    for (auto* s : systems) s->FixedStep(Time::fixedDeltaTime);
    // A second loop, so that every system has finished its step before any follow-up runs.
    for (auto* s : systems) s->AfterFixedStep();
    Time::inFixedTimeStep = false;
}

void World::StepFixedOnly() {
    MakeCurrent();
    inFrame_ = true;
    const float dt = Time::deltaTime;
    // Exactly one fixed step: fixedTime advances, but Time::time and frameCount do not, and
    // waiting Starts, routines and removals stay for the next Step.
    RunFixedStepPhase();
    Time::deltaTime = dt;
    inFrame_ = false;
}

void World::Step(float frameSeconds) {
    MakeCurrent();
    inFrame_ = true;
    Time::unscaledDeltaTime = frameSeconds;
    Time::unscaledTime += frameSeconds;
    // Something in front of the game (a full-screen advertisement) may hold its time.
    float dt = Time::held() ? 0.0f : frameSeconds * Time::timeScale;
    Time::deltaTime = dt;
    Time::time += dt;
    // Moves a fifth of the way to the new value: from 0.020 with a frame of 0.030 it becomes
    // 0.022. The first frame has no past and takes dt as it is.
    Time::smoothDeltaTime =
        Time::frameCount == 0 ? dt : Time::smoothDeltaTime + (dt - Time::smoothDeltaTime) * 0.2f;

    // Runs ahead of the fixed steps so that a component started now gets their FixedUpdate in the
    // same frame.
    RunStarts();

    // The cap limits catching up after a long frame: from an empty accumulator, a 1 s frame adds
    // 1/3 s, which gives 16 steps of 0.02 s and leaves about 0.013 s for later. Time::time still
    // advances by the full dt.
    accumulator_ += static_cast<double>(std::min(dt, Time::maximumDeltaTime));
    const double fixed = static_cast<double>(Time::fixedDeltaTime);
    lastFixedSteps_ = 0;
    // The small tolerance lets a step run when rounding leaves the sum just short of it; the
    // slightly negative rest this can cause is reset below. A step length of zero would never use
    // up the accumulator, so it runs no steps.
    while (fixed > 0 && accumulator_ + 1e-9 >= fixed) {
        accumulator_ -= fixed;
        RunFixedStepPhase();
        ++lastFixedSteps_;
    }
    if (accumulator_ < 0) accumulator_ = 0;
    Time::deltaTime = dt;

    // Picks up components added or enabled during the fixed steps, so that they are started before
    // this frame's Update.
    RunStarts();
    ForEachLive(1, [](Component& c) { c.Update(); });
    RunRoutines();
    RunInvokes();
    auto systems = SortedSystems();
    for (auto* s : systems) s->Animate(dt);
    ForEachLive(2, [](Component& c) { c.LateUpdate(); });
    // Fetched again because LateUpdate may have changed the set of systems.
    systems = SortedSystems();
    for (auto* s : systems) s->EndFrame(dt);

    ProcessDestroys(false);
    ++Time::frameCount;
    // Must be cleared before the load below, or LoadSceneNow would treat it as a call in mid-frame
    // and only queue it again.
    inFrame_ = false;
    if (!pendingScene_.empty()) {
        // A copy, because LoadSceneNow empties pendingScene_ and still uses the name afterwards.
        std::string name = pendingScene_;
        LoadSceneNow(name);
    }
}

void World::Quit() {
    RefreshOrder();
    // Takes all components in execution order, not one phase's. Every component that has had its
    // Awake is told, even if it is disabled or inactive now; ApplicationPause tells only the
    // active and enabled ones.
    phase_ = comps_;
    for (Component* c : phase_)
        if (c->awoken_) c->OnApplicationQuit();
}

void World::ApplicationPause(bool paused) {
    RefreshOrder();
    phase_ = comps_;
    for (Component* c : phase_)
        if (c->awoken_ && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void World::Clear() {
    // Unlike a scene load, this takes persistent objects too. The systems stay, and the destructor
    // drops them afterwards.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform_.parent_) roots.push_back(o.get());
    for (GameObject* r : roots) RemoveObject(*r);
    // OnDisable and OnDestroy may have created objects or queued calls during the removals;
    // whatever is left is dropped here without further callbacks from this function.
    objects_.clear();
    comps_.clear();
    for (auto& list : phaseComps_) list.clear();
    unstarted_.clear();
    invokes_.clear();
    routines_.clear();
    destroys_.clear();
    sceneName_.clear();
    pendingScene_.clear();
}

}  // namespace fw
