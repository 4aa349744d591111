#pragma once
// EventSystem: turns the frame's pointer events (Input::PointerEvents) into UI events. It runs before every
// other component's Update, so the handlers' effects are seen by the same frame's Updates.
//
// Per pointer id:
//   down  the topmost raycast target under the pointer becomes the entered and pressed object; the nearest
//         pointer-down handler (the object, else its parents) gets OnPointerDown; the drag and click handlers
//         of that spot are remembered.
//   drag  the remembered drag handler gets OnDrag wherever the pointer is (the entered object follows it).
//   up    the nearest pointer-up handler above the pressed object gets OnPointerUp; then, when the click
//         handler under the pointer is the one remembered at the down, it gets OnPointerClick.
// A drag or up of a pointer that is not down is ignored; a second down of a pointer that is down first ends
// the earlier press (up without click).

#include <map>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"

namespace fw {

class World;

class EventSystem : public Behaviour<EventSystem> {
public:
    /// Runs first in the Update phase.
    static constexpr int kExecutionOrder = -1000000;
    EventSystem() { SetExecutionOrder(kExecutionOrder); }
    EventSystem(const EventSystem& o) : Behaviour<EventSystem>(o) {}

    /// The world's event system (the first one enabled), or nullptr.
    static EventSystem* Current(const World& world);

    /// Handles one pointer event now.
    void Process(const PointerEvent& e);
    /// The topmost raycast target under a screen point, or nullptr.
    GameObject* RaycastTopmost(Vector2 screen) const;
    /// The raycast target a pointer went down on while it is down, else nullptr.
    GameObject* PressedObject(int pointerId) const;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Press {
        PointerEventData data;
        WeakRef<GameObject> raw, down, drag, click;
    };
    void Release(Press& p, const PointerEvent& e, bool allowClick);

    std::map<int, Press> pointers_;
};

}  // namespace fw
