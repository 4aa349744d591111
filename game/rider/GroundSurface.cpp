/*
 * Looks a surface up by climbing from the collider's object through its parents.
 */
#include "game/rider/GroundSurface.h"

#include "engine/physics/Collider.h"

GroundSurface::Kind GroundSurface::Under(const fw::Collider* ground, fw::Vector3 point) {
    if (!ground) return Asphalt;
    // The first component met ends the climb, so one on a child overrides its parent's.
    for (const fw::Transform* t = &ground->transform(); t; t = t->parent())
        if (const auto* s = t->gameObject().GetComponent<GroundSurface>()) return s->KindAt(point);
    return Asphalt;
}

const char* GroundSurface::Name(Kind kind) {
    switch (kind) {
        case Asphalt:
            return "asphalt";
        case Dirt:
            return "dirt";
        case Grass:
            return "grass";
        case Paving:
            return "paving";
    }
    return "asphalt";
}
