#pragma once
// Skid marks: every physics step, a copy of the decal template is laid on the ground under a sliding rear
// tyre (sideways stiffness below 0.5) or a fully braked front tyre, above 1 km/h. Each mark points back at
// the previous one, so a chain of marks forms a strip. Sits on "rigid_bike" next to bicycle_code.

#include "engine/core/Object.h"
#include "engine/physics/WheelCollider.h"

class bicycle_code;

class skidMarks : public fw::Behaviour<skidMarks> {
public:
    /// The bicycle_code on this object, taken at start.
    bicycle_code* linkToBike = nullptr;
    /// The decal template copied for each mark (its scale is set before each copy).
    fw::Transform* skidMarkDecal = nullptr;
    /// Scratch for the wheels' ground contact.
    fw::WheelHit hit{};
    /// Where the current mark goes, world metres.
    fw::Vector3 skidMarkPos{};
    /// Orientation of the current mark: its forward axis points at the previous mark.
    fw::Quaternion rotationToLastSkidmark{};
    /// Where the previous mark went, shared by both wheels; (0, 0, 0) until the first mark.
    fw::Vector3 lastSkidMarkPos{};
    /// Previous mark minus current mark, metres.
    fw::Vector3 relativePos{};

    void Start() override;
    void FixedUpdate() override;

private:
    void RemapReferences(const fw::CloneMap& map) override;
    void LayMark(float scale);
};
