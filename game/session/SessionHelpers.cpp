/*
 * Finds the sound player, places markers under their owner and clears an object's children.
 */
#include "game/session/SessionHelpers.h"

#include "engine/core/World.h"
#include "game/session/MyMusicMannager.h"

namespace session {

// Null covers both a missing object and one without the component.
MyMusicMannager* FindMusicMannager(fw::World& world) {
    fw::GameObject* o = world.Find("MyMusicMannager");
    return o ? o->GetComponent<MyMusicMannager>() : nullptr;
}

fw::GameObject& SpawnMarker(const fw::GameObject& marker, fw::GameObject& owner) {
    fw::GameObject& copy =
        owner.world().Instantiate(marker, owner.transform().position(), owner.transform().rotation());
    copy.transform().SetParent(&owner.transform(), true);
    return copy;
}

// Destruction waits for the frame's end, so the child list stays intact during the loop.
void DestroyChildren(fw::GameObject& obj) {
    for (fw::Transform* child : obj.transform().children()) obj.world().Destroy(child->gameObject());
}

}  // namespace session
