#pragma once
// What the event system tells UI components about a pointer, and the handler interfaces they implement.
//
// A component receives an event by deriving from a handler interface. The event system looks for handlers
// on the object the pointer hit and, when it has none, on its parents, nearest first; every enabled
// component of that object implementing the interface gets the event.

#include "engine/core/Math.h"

namespace fw {

class Camera;
class GameObject;

/// One pointer event as UI handlers see it.
struct PointerEventData {
    /// Finger id (0, 1, ...) or kMousePointer.
    int pointerId = 0;
    /// Screen pixels, x from the left, y from the bottom.
    Vector2 position;
    /// Movement since this pointer's previous event, pixels.
    Vector2 delta;
    /// Where the pointer went down, pixels.
    Vector2 pressPosition;
    /// The topmost raycast target under the pointer at this event (the entered object); nullptr over nothing.
    GameObject* pointerEnter = nullptr;
    /// The raycast target the pointer went down on.
    GameObject* rawPointerPress = nullptr;
    /// The object whose handler took the pointer-down.
    GameObject* pointerPress = nullptr;
    /// The object whose handler takes the drags of this press.
    GameObject* pointerDrag = nullptr;
    /// The camera of the canvas the pointer went down on; nullptr for a screen-space overlay canvas.
    Camera* pressEventCamera = nullptr;
    /// The camera of the canvas under the pointer at this event.
    Camera* enterEventCamera = nullptr;
};

/// Receives the pointer going down on the object or its children.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

/// Receives the pointer going up after it went down on the object or its children.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

/// Receives every move of a pointer that went down on the object or its children, wherever it is.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};

/// Receives a click: down and up on the same handler.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

}  // namespace fw
