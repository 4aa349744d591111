/*
 * Copies one map's look into the scene-wide render settings and the cameras; each Apply overwrites
 * the same fields, so the last map applied wins.
 */
#include "game/scenery/MapAtmosphere.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

// Changes the sky alone: fog, ambient light and clouds are scene-wide settings that Apply writes.
void MapAtmosphere::ApplyTo(fw::Camera& camera) const {
    camera.clearFlags = fw::CameraClear::Sky;
    camera.skyTopColor = look.skyTop;
    camera.skyHorizonColor = look.skyHorizon;
    camera.skyGroundColor = look.skyGround;
}

void MapAtmosphere::Apply() const {
    fw::World& world = gameObject().world();
    fw::RenderSettings& s = world.GetSystem<fw::RenderSystem>().settings;
    s.ambientSky = look.ambientSky;
    s.ambientGround = look.ambientGround;
    s.ambientIntensity = look.ambientIntensity;
    s.fog = true;
    s.fogStartFraction = look.fogStartFraction;
    s.fogEndFraction = look.fogEndFraction;
    s.fogUsesSkyColor = true;
    s.fogColor = look.skyHorizon;
    s.surfaces = surfaces;
    s.surfaceMetres = 2.0f;
    s.clouds = clouds;
    for (fw::GameObject* g : world.AllObjects())
        for (fw::Camera* c : g->GetComponents<fw::Camera>()) ApplyTo(*c);
}
