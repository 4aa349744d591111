#pragma once
// The direction arrow carried on the bicycle in checkpoint races and stunt levels: after every frame's
// updates it points at the active checkpoint (the active object tagged "Arrow") and publishes the
// straight-line distance to it in MyStaticMannager::MyDistance for the heads-up display.

#include "engine/core/Object.h"

class MyArrow : public fw::Behaviour<MyArrow> {
public:
    /// The checkpoint the arrow points at (checkpoints are switched off when passed, and may be removed).
    fw::WeakRef<fw::GameObject> target;

    void Start() override;
    /// The arrow step.
    void LateUpdate() override;
};
