#pragma once
// FocusNavigator: menus without a mouse. The arrow keys and a controller's d-pad move a visible focus over
// the buttons of the panels it is given, Return and the controller's A press the focused button, Escape (a
// phone's Back) and the controller's B press the back button of the panel on top.
//
// Which buttons take the focus: the active, interactable buttons inside an active panel whose centre the
// pointer would reach (a dimmed panel over another, a lock overlay over a colour or the loading picture hide
// what lies under them). A panel that comes up puts the focus on its first button; the arrows go to the
// nearest button in that direction. The focus shows from the first key or controller press and hides when
// a mouse or finger touches the screen; the first arrow press only shows it. Return (or A) on a panel that
// has just come up presses its first button at once; after the pointer it too only shows the focus. While the game's time is held
// (something such as a full-screen advertisement is in front of it), and while a key is being caught for a
// binding, the keys are left to that. The arrows, Return and Escape are read as pressed, before the
// keyboard bindings. The frame
// around the focused button is a UI object of the canvas ("FocusFrame"), drawn over the canvas's other
// objects.

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Color.h"

namespace fw {

class Button;
class Canvas;

/// One panel the focus moves in.
struct FocusPanelDesc {
    GameObject* panel = nullptr;
    /// Where the focus goes when the panel comes up: the first of these that can take it, else the panel's
    /// first button in reading order.
    std::vector<Button*> first;
    /// What Escape and B press while this panel is on top; nothing when left empty.
    Button* back = nullptr;
};

class FocusNavigator : public Behaviour<FocusNavigator> {
public:
    /// After the event system, so a pointer's press and a key's press are seen in one frame's order.
    static constexpr int kExecutionOrder = -999000;
    FocusNavigator() { SetExecutionOrder(kExecutionOrder); }

    /// The canvas the frame is drawn on; the canvas on this object when left empty.
    Canvas* canvas = nullptr;
    /// Colour of the focus frame.
    Color frameColor = Color::white();
    /// Width of the frame's bars and their distance from the button, canvas units.
    float frameWidth = 6.0f;

    /// Adds a panel the focus moves in (later panels win when several come up in one frame).
    void AddPanel(const FocusPanelDesc& desc);
    /// The focused button while the focus shows, else nullptr.
    Button* focused() const;
    /// The buttons that can take the focus now, in reading order (top to bottom, then left to right).
    std::vector<Button*> Candidates() const;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Panel {
        FocusPanelDesc desc;
        bool wasActive = false;
        uint64_t cameUp = 0;  // order in which panels came up
    };
    void RemapReferences(const CloneMap& map) override;
    void Move(Vector2 direction, const std::vector<Button*>& candidates);
    Button* FirstOfNewestPanel(const std::vector<Button*>& candidates) const;
    Button* BackButton(const std::vector<Button*>& candidates) const;
    void PlaceFrame();

    std::vector<Panel> panels_;
    Button* focus_ = nullptr;
    bool showing_ = false;
    bool stale_ = false;  // a panel came up: the focus goes to its first button when next needed
    uint64_t seq_ = 0;
    GameObject* frame_ = nullptr;
};

}  // namespace fw
