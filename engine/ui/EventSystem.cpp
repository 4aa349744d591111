/*
 * Routes pointer events to handlers found by walking up from the object hit, and remembers each
 * press until it ends. Update() feeds the frame's events to Process(), which raycasts through
 * UiSystem, opens a Press on a down, updates it on a drag and hands it to Release() on an up. The
 * drag and click handlers are fixed at the down, while the up handler is looked up at the release.
 * A Press holds its objects through weak references, since handlers may destroy them in mid-press.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace fw {
namespace {

std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> list;
    return list;
}

// The enabled components of obj implementing H.
template <class H>
std::vector<H*> HandlersOn(GameObject& obj) {
    std::vector<H*> out;
    for (auto& c : obj.components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    return out;
}

// The nearest object from obj upwards with an enabled H.
template <class H>
GameObject* FindHandler(GameObject* obj) {
    for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
        if (!HandlersOn<H>(t->gameObject()).empty()) return &t->gameObject();
    return nullptr;
}

template <class H, class F>
void Execute(GameObject* obj, F&& call) {
    // An earlier handler of the same event may have destroyed the object, for example in
    // OnPointerUp just before the click; it then gets no further calls.
    if (!obj || obj->destroyed()) return;
    for (H* h : HandlersOn<H>(*obj)) call(*h);
}

}  // namespace

EventSystem* EventSystem::Current(const World& world) {
    for (EventSystem* e : Enabled())
        if (&e->gameObject().world() == &world) return e;
    return nullptr;
}

void EventSystem::OnEnable() {
    Enabled().push_back(this);
}

void EventSystem::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    pointers_.clear();
}

void EventSystem::Update() {
    if (Current(gameObject().world()) != this) return;  // a second event system in the scene stays idle
    // Copy: a handler may feed more pointer events (they belong to the next frame).
    std::vector<PointerEvent> events = Input::PointerEvents();
    for (const PointerEvent& e : events) Process(e);
}

GameObject* EventSystem::RaycastTopmost(Vector2 screen) const {
    auto* ui = gameObject().world().FindSystem<UiSystem>();
    return ui ? ui->Raycast(screen).object : nullptr;
}

GameObject* EventSystem::PressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.raw.get();
}

void EventSystem::Process(const PointerEvent& e) {
    auto* ui = gameObject().world().FindSystem<UiSystem>();
    UiRaycastHit hit = ui ? ui->Raycast(e.position) : UiRaycastHit{};
    Camera* hitCamera = hit.canvas ? hit.canvas->eventCamera() : nullptr;

    if (e.phase == PointerPhase::Down) {
        // The old entry is not erased here; the assignment to pointers_[e.id] below overwrites it.
        if (auto it = pointers_.find(e.id); it != pointers_.end()) Release(it->second, e, false);
        Press p;
        PointerEventData& d = p.data;
        d.pointerId = e.id;
        d.position = d.pressPosition = e.position;
        d.pointerEnter = d.rawPointerPress = hit.object;
        d.pressEventCamera = d.enterEventCamera = hitCamera;
        GameObject* down = FindHandler<IPointerDownHandler>(hit.object);
        GameObject* drag = FindHandler<IDragHandler>(hit.object);
        GameObject* click = FindHandler<IPointerClickHandler>(hit.object);
        d.pointerPress = down ? down : click;
        d.pointerDrag = drag;
        p.raw = hit.object;
        p.down = down;
        p.drag = drag;
        p.click = click;
        // Stored before the handlers run, so PressedObject() already answers inside OnPointerDown.
        // The handlers get a reference to the stored data, so what they change in it is still
        // there at the drag and the up.
        Press& stored = pointers_[e.id] = p;
        Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(stored.data); });
        return;
    }

    auto it = pointers_.find(e.id);
    if (it == pointers_.end()) return;
    Press& p = it->second;
    PointerEventData& d = p.data;
    // Must come before position is overwritten: a move from (100, 50) to (110, 45) gives a delta
    // of (10, -5).
    d.delta = e.position - d.position;
    d.position = e.position;
    d.pointerEnter = hit.object;
    d.enterEventCamera = hitCamera;
    if (e.phase == PointerPhase::Drag) {
        Execute<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
        return;
    }
    // Copied and erased before the handlers run, so PressedObject() returns null during
    // OnPointerUp and OnPointerClick, and a handler that feeds a new down for this id starts a
    // fresh press.
    Press done = p;
    pointers_.erase(it);
    Release(done, e, true);
}

void EventSystem::Release(Press& p, const PointerEvent& e, bool allowClick) {
    PointerEventData& d = p.data;
    // The press's own target may be gone; its down handler still hears the release.
    GameObject* from = p.raw.get() ? p.raw.get() : p.down.get();
    GameObject* up = FindHandler<IPointerUpHandler>(from);
    Execute<IPointerUpHandler>(up, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (!allowClick) return;
    GameObject* click = p.click.get();
    // Compares the handlers, not the objects hit: a press on a button's label that is released on
    // its background still clicks, because both lead up to the same object.
    if (click && FindHandler<IPointerClickHandler>(d.pointerEnter) == click)
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
}

}  // namespace fw
