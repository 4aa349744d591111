#include "game/input/mobileControls.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/input/TouchControlTable.h"
#include "game/input/controlHub.h"

namespace {

fw::RectTransform* RectOf(fw::Image* img) {
    return img ? img->gameObject().GetComponent<fw::RectTransform>() : nullptr;
}

// The image on the first child of a stick's background: its knob.
fw::Image* KnobOf(fw::Image* background) {
    if (!background || background->transform().childCount() == 0) return nullptr;
    return background->transform().GetChild(0)->gameObject().GetComponent<fw::Image>();
}

// Steps 3-6 of a stick: the local point as a fraction of the background, mapped so that a background whose
// pivot is its bottom-right corner spans -1..1 on both axes, cut back to length 1, and shown by the knob.
fw::Vector3 Deflect(fw::Vector2 p, const fw::Rect2D& rect, fw::Image* knob) {
    p.x = p.x / rect.width;
    p.y = p.y / rect.height;
    fw::Vector3 v{2.0f * p.x + 1.0f, 0.0f, 2.0f * p.y - 1.0f};
    if (v.magnitude() > 1.0f) v = v.normalized();
    if (auto* k = RectOf(knob)) k->anchoredPosition = {v.x * rect.width / 2.0f, v.z * rect.height / 2.0f};
    return v;
}

// The local point in a stick's background, or false when it can't be had. A background without area would
// divide by zero and feed the hub NaN, so it counts as a failed conversion too.
bool LocalPoint(fw::Image* background, const fw::PointerEventData& e, fw::Vector2& p, fw::Rect2D& rect) {
    fw::RectTransform* rt = RectOf(background);
    if (!rt) return false;
    if (!fw::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, e.position, e.pressEventCamera, p))
        return false;
    rect = rt->rect();
    return rect.width != 0.0f && rect.height != 0.0f;
}

// A stick's deflection into the hub fields of its role in the touch controls' table.
void Drive(controlHub* hub, bool right, const fw::Vector3& v) {
    if (!hub) return;
    if (touch::StickAt(right).role == touch::StickRole::PedalSteer) {
        hub->Vertical = v.z;
        hub->Horizontal = v.x;
    } else {
        hub->VerticalMassShift = v.z;
        hub->HorizontalMassShift = v.x;
    }
}

}  // namespace

void mobileControls::Start() {
    outsideControls = controlHub::FindInScene(gameObject().world(), "mobileControls");
    ctrlHub = outsideControls ? &outsideControls->gameObject() : nullptr;
    joystickImg = KnobOf(bgImgJoyRight);
    joystickImgLeft = KnobOf(bgImgJoyLeft);
}

void mobileControls::OnDrag(fw::PointerEventData& e) {
    // Half the screen width in whole pixels (integer division), compared as a float.
    const float half = static_cast<float>(static_cast<int>(fw::Canvas::ScreenSize().x) / 2);
    fw::Vector2 p;
    fw::Rect2D rect;

    if (LocalPoint(bgImgJoyRight, e, p, rect) && e.position.x > half) {
        inputVector = Deflect(p, rect, joystickImg);
        Drive(outsideControls, true, inputVector);
    }

    fw::Vector2 q;
    if (!LocalPoint(bgImgJoyLeft, e, q, rect)) return;
    // The band along the bottom is 170 pixels of the 1280 x 720 layout, scaled as the UI is: on a sharper
    // screen the stick is drawn larger, and all of it answers.
    const fw::Canvas* canvas = RectOf(bgImgJoyLeft)->canvas();
    const float band = 170.0f * (canvas ? canvas->scaleFactor() : 1.0f);
    if (e.position.x < half && e.position.y < band) {
        inputVectorLeft = Deflect(q, rect, joystickImgLeft);
        Drive(outsideControls, false, inputVectorLeft);
    }
}

void mobileControls::OnPointerDown(fw::PointerEventData& e) {
    const std::string name = e.pointerEnter ? e.pointerEnter->name : std::string();
    if (name == "Stick") OnDrag(e);
    brakeHeld_ = brakeHeld_ || name == "Button_X";
    restartHeld_ = restartHeld_ || name == "Button_R";
    fullRestartHeld_ = fullRestartHeld_ || name == "Button_Rf";
    if (!outsideControls) return;
    if (name == "Button_X") outsideControls->rearBrakeOn = true;
    if (name == "Button_R") outsideControls->restartBike = true;
    if (name == "Button_Rf") outsideControls->fullRestartBike = true;
    if (name == "Button_rev") outsideControls->reverse = true;
}

void mobileControls::OnPointerUp(fw::PointerEventData&) {
    inputVector = fw::Vector3::zero();
    inputVectorLeft = fw::Vector3::zero();
    brakeHeld_ = restartHeld_ = fullRestartHeld_ = false;
    if (auto* k = RectOf(joystickImg)) k->anchoredPosition = {0, 0};
    if (auto* k = RectOf(joystickImgLeft)) k->anchoredPosition = {0, 0};
    if (!outsideControls) return;
    outsideControls->Vertical = 0.0f;
    outsideControls->Horizontal = 0.0f;
    outsideControls->VerticalMassShift = 0.0f;
    outsideControls->HorizontalMassShift = 0.0f;
    outsideControls->rearBrakeOn = false;
    outsideControls->restartBike = false;
    outsideControls->fullRestartBike = false;
    outsideControls->reverse = false;
}

mobileControls::Held mobileControls::held() const {
    Held h;
    const bool rightPedals = touch::StickAt(true).role == touch::StickRole::PedalSteer;
    const fw::Vector3& pedal = rightPedals ? inputVector : inputVectorLeft;
    const fw::Vector3& lean = rightPedals ? inputVectorLeft : inputVector;
    h.Vertical = pedal.z;
    h.Horizontal = pedal.x;
    h.VerticalMassShift = lean.z;
    h.HorizontalMassShift = lean.x;
    h.rearBrakeOn = brakeHeld_;
    h.restartBike = restartHeld_;
    h.fullRestartBike = fullRestartHeld_;
    return h;
}

void mobileControls::RemapReferences(const fw::CloneMap& map) {
    map.Remap(bgImgJoyRight);
    map.Remap(bgImgJoyLeft);
    map.Remap(joystickImg);
    map.Remap(joystickImgLeft);
    map.Remap(ctrlHub);
    map.Remap(outsideControls);
}
