#pragma once
// MapAtmosphere: the sky, ambient light and fog of a map. It sits on a map's environment root and applies
// itself when the environment is switched on, so the one map that is active sets the scene's look: the
// render settings and the sky colours of every camera in the scene (the fog takes the sky's horizon colour,
// so the far edge of the map melts into the sky). The map's builder hands it the surface pictures and the
// clouds, which every map shares.

#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

/// Sky, ambient light and fog of one map.
struct AtmosphereDesc {
    fw::Color skyTop = fw::Color::FromHex(0x4A7FC9);
    fw::Color skyHorizon = fw::Color::FromHex(0xC9DDEE);
    fw::Color skyGround = fw::Color::FromHex(0x8C8A80);
    fw::Color ambientSky = fw::Color::FromHex(0x8FA6C4);
    fw::Color ambientGround = fw::Color::FromHex(0x5C5346);
    /// Multiplies both ambient colours (0..2).
    float ambientIntensity = 0.85f;
    /// Fog from this fraction of the far clipping distance (0..1) ...
    float fogStartFraction = 0.55f;
    /// ... to full at this fraction (<= 1).
    float fogEndFraction = 0.92f;
};

class MapAtmosphere : public fw::Behaviour<MapAtmosphere> {
public:
    explicit MapAtmosphere(const AtmosphereDesc& d = {}) : look(d) {}

    AtmosphereDesc look;
    /// The layered surface pictures the renderer lays over marked vertices; nullptr: plain colours.
    std::shared_ptr<fw::Texture> surfaces;
    /// The sky's clouds; nullptr: a clear sky.
    std::shared_ptr<fw::Texture> clouds;

    /// Gives one camera this map's sky (for cameras copied from templates after the map was switched on).
    void ApplyTo(fw::Camera& camera) const;
    /// Sets the scene's render settings and every scene camera's sky.
    void Apply() const;

    void OnEnable() override { Apply(); }
};
