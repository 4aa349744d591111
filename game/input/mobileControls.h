#pragma once
// The on-screen joystick source of the control hub: two virtual sticks drawn as UI images (what each drives
// is the touch controls' table's: the right one pedals and steers, the left one shifts the rider's weight)
// and four on-screen buttons (rear brake, restart, full restart, reverse). It writes the hub only when
// pointer events arrive: a stick held still keeps its last values until any finger goes up, which centres
// both sticks and clears the whole hub.
//
// The component sits on a UI object above the sticks and buttons; the event system hands it the pointer
// events of that object and of everything below it.

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace fw {
class Image;
}
class controlHub;

class mobileControls : public fw::Behaviour<mobileControls>,
                       public fw::IDragHandler,
                       public fw::IPointerDownHandler,
                       public fw::IPointerUpHandler {
public:
    /// Background of the pedal-and-steer stick (its pivot is its bottom-right corner), set in the scene.
    fw::Image* bgImgJoyRight = nullptr;
    /// Background of the weight-shift stick, set in the scene.
    fw::Image* bgImgJoyLeft = nullptr;
    /// Knob of the pedal-and-steer stick: the image on the first child of bgImgJoyRight, found at start.
    fw::Image* joystickImg = nullptr;
    /// Knob of the weight-shift stick: the image on the first child of bgImgJoyLeft, found at start.
    fw::Image* joystickImgLeft = nullptr;
    /// Deflection of the pedal-and-steer stick: x sideways, z up/down, y always 0 (length at most 1).
    fw::Vector3 inputVector;
    /// Deflection of the weight-shift stick, same layout.
    fw::Vector3 inputVectorLeft;
    /// The scene object "gameScenario", found at start.
    fw::GameObject* ctrlHub = nullptr;
    /// Its hub, found at start; nullptr in a scene without one (then the sticks move but write nothing).
    controlHub* outsideControls = nullptr;

    /// What the sticks and buttons hold now: the sticks' last deflections and the buttons pressed since the
    /// last pointer-up (all zero after any finger goes up). The key-and-axis source merges it with its own.
    struct Held {
        float Vertical = 0.0f, Horizontal = 0.0f, VerticalMassShift = 0.0f, HorizontalMassShift = 0.0f;
        bool rearBrakeOn = false, restartBike = false, fullRestartBike = false;
    };
    Held held() const;

    void Start() override;
    /// Drives the pedal-and-steer stick, then the weight-shift stick, from the pointer's position.
    void OnDrag(fw::PointerEventData& e) override;
    /// Acts on the name of the object under the pointer: "Stick", "Button_X", "Button_R", "Button_Rf",
    /// "Button_rev".
    void OnPointerDown(fw::PointerEventData& e) override;
    /// Whichever pointer went up: both sticks centred, every hub field cleared.
    void OnPointerUp(fw::PointerEventData& e) override;

private:
    void RemapReferences(const fw::CloneMap& map) override;
    // The buttons pressed since the last pointer-up (the hub may be rewritten by other sources meanwhile).
    bool brakeHeld_ = false, restartHeld_ = false, fullRestartHeld_ = false;
};
