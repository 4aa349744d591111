#pragma once
// The paint of the bicycles' bodies. Bicycles 0, 1 and 2 are drawn with three materials shared by the menu's
// garage and the ride ("TaxiNumberOneMaterial", "TaxiNumberTwoMaterial", "TaxiNumberThreeMaterial"), so a
// colour chosen in the store shows on the road; the other bicycles have paint of their own. A material keeps
// its colour for the rest of the run: every run starts with the authored colours.

#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Color.h"

namespace fw {
struct Material;
}

namespace content {

/// The authored body colour of bicycle n (any n >= 0).
fw::Color AuthoredBodyColour(int bikeNumber);
/// The body material shared by every copy of bicycle 0, 1 or 2 in this run; nullptr for other numbers.
std::shared_ptr<fw::Material> SharedBodyMaterial(int bikeNumber);
/// Moves the painted tubes of a bicycle built by BuildBicycle (the saturated parts of "frameVisual") into a
/// child "framePaint" drawn with the bicycle's body material: the shared one for 0..2, its own for others.
/// Returns the material used (nullptr when the bicycle has no frame to paint).
std::shared_ptr<fw::Material> PaintBikeBody(fw::GameObject& bike, int bikeNumber);
/// Puts the authored colours back on the shared materials, as at the start of a run (a new run in tests and
/// scenarios).
void RestoreAuthoredPaint();

}  // namespace content
