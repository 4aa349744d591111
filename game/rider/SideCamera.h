#pragma once
// The rider side view's camera: follows a bicycle from beside it, at an offset in the frame of the heading the
// bicycle had when the camera first saw it, so that flips and turns are seen from the same side.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class SideCamera : public fw::Behaviour<SideCamera> {
public:
    /// The bicycle followed.
    fw::Transform* bike = nullptr;
    /// Where the camera stands from the bicycle, metres in the first heading's axes.
    fw::Vector3 offset{3.4f, 0.6f, 0.2f};
    /// The point it looks at from the bicycle, metres in the same axes.
    fw::Vector3 aim{0.0f, 0.55f, 0.05f};

    void LateUpdate() override;

private:
    void RemapReferences(const fw::CloneMap& map) override { map.Remap(bike); }
    fw::Quaternion heading_;
    bool placed_ = false;
};
