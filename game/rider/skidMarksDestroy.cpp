#include "game/rider/skidMarksDestroy.h"

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

skidMarksDestroy::skidMarksDestroy(const skidMarksDestroy& o)
    : fw::Behaviour<skidMarksDestroy>(o), destoryThisTime(o.destoryThisTime), alphaFade(o.alphaFade) {}

void skidMarksDestroy::Start() {
    // Each mark fades on its own, so it takes its own copy of the decal material.
    auto* renderer = gameObject().GetComponentInChildren<fw::MeshRenderer>();
    if (renderer) {
        renderer->material();
        skidMat = renderer->sharedMaterial;
    }
    gameObject().world().Destroy(gameObject(), static_cast<float>(destoryThisTime));
}

void skidMarksDestroy::Update() {
    if (!skidMat) return;
    fw::Color c = skidMat->color;
    // Opacity never goes below 0: a negative one would darken what lies behind the mark instead of showing
    // it.
    c.a = c.a - alphaFade < 0.0f ? 0.0f : c.a - alphaFade;
    skidMat->color = c;
}
