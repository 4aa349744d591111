#pragma once
// The first-person camera's place: every frame, once the rider's pose of that frame is final, it stands at
// the eyes of the rider on its bicycle (the "Eyes" point on the rider model's head), so each rider sees the
// road from their own height, and looks along the bicycle, tipped down toward the road and the grips. A
// rider leaning over the bar has the hands almost under the eyes; the view point sits a third of a metre
// behind them, so that the hands on the grips and the bar stand in the picture above the stunt buttons
// along the bottom of the screen, with the road far ahead still below the badges at the top.

#include "engine/core/Object.h"

class FirstPersonEye : public fw::Behaviour<FirstPersonEye> {
public:
    /// The bicycle whose rider's eyes the camera looks from; it also gives the view's heading and lean.
    fw::Transform* bike = nullptr;
    /// How far the view is tipped down from the bicycle's forward axis, degrees.
    float lookDown = 25.0f;
    /// How far behind the eyes, along the bicycle, the view point sits, metres.
    float behindEyes = 0.33f;

    /// Stands at the eyes (a bicycle without a seated rider keeps the camera where the scene put it).
    void LateUpdate() override;

private:
    void RemapReferences(const fw::CloneMap& map) override { map.Remap(bike); }
};
