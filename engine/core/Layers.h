#pragma once
// Object layers (0..31) and layer masks for ray casts.

#include <cstdint>
#include <string_view>

namespace fw {

/// Named layers the game uses; other indexes are free for scene content.
namespace Layer {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
inline constexpr int kPlayer = 8;
inline constexpr int kRagdoll = 9;
/// The rider's head and torso: drawn by every camera but the first-person one, which sits at the eyes.
inline constexpr int kRiderBody = 10;
}  // namespace Layer

/// A set of layers as bits.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    /// Every layer but "Ignore Raycast": what ray casts hit by default.
    static constexpr LayerMask DefaultRaycast() { return {~(1u << Layer::kIgnoreRaycast)}; }
    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask Only(int layer) { return {1u << layer}; }
    /// Layer index for a name ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Player",
    /// "Ragdoll", "RiderBody"); -1 when unknown.
    static int NameToLayer(std::string_view name);
};

}  // namespace fw
