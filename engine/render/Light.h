#pragma once
// Light: the sun, a directional light shining along its object's forward axis, with a shadow map around the
// drawing camera. The first active, enabled light is the sun; the scene's ambient light and fog are in
// RenderSettings (RenderSystem.h).

#include "engine/core/Object.h"
#include "engine/render/Color.h"

namespace fw {

class Light : public Behaviour<Light> {
public:
    /// Colour of the sunlight.
    Color color = Color::FromHex(0xFFF4E0);
    /// Brightness multiplier (0..8).
    float intensity = 0.9f;
    /// Casts shadows from renderers with castShadows.
    bool shadows = true;
    /// How dark the shadow is, 0 (none) .. 1 (no sunlight at all).
    float shadowStrength = 0.75f;
    /// Shadows are drawn up to this distance from the camera, metres.
    float shadowDistance = 60.0f;
    /// Depth bias against shadow acne, in shadow-map texels.
    float shadowBias = 1.5f;

    /// Unit direction the light travels (the object's forward axis).
    Vector3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fw
