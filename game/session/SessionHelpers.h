#pragma once
// Small pieces the session components share.

#include <vector>

#include "engine/core/Object.h"

class MyMusicMannager;

namespace session {

/// The MyMusicMannager component of the scene object "MyMusicMannager", or nullptr.
MyMusicMannager* FindMusicMannager(fw::World& world);
/// Copies a marker template at the owner's world pose and makes it a child of the owner (world pose kept).
fw::GameObject& SpawnMarker(const fw::GameObject& marker, fw::GameObject& owner);
/// Destroys every child object of obj (at the end of the frame).
void DestroyChildren(fw::GameObject& obj);
/// list[i], or nullptr when i is outside the list.
template <class T>
T* At(const std::vector<T*>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace session
