#pragma once
// The picture quality setting: three levels, each a set of renderer figures (how much of the window's size
// the 3D scene is drawn at, the shadow map, the draw distance, how many skid marks are drawn). Stored in the
// preference store under "QualityLevel"; a store that never saw the setting gives the default level, the
// one that keeps the ride smooth on a phone without a fast graphics chip.

#include <optional>
#include <string_view>

#include "engine/render/RenderSystem.h"

namespace quality {

enum class Level { Low = 1, Medium = 2, High = 3 };

/// The level a store without the setting gets.
inline constexpr Level kDefault = Level::Medium;

/// The renderer figures of a level.
fw::RenderQuality Figures(Level level);
/// "low", "medium" or "high" as a level; std::nullopt for anything else.
std::optional<Level> Parse(std::string_view name);
/// The level's name ("low", "medium", "high").
const char* Name(Level level);
/// The stored level (the default when the store has none or an unknown value).
Level Stored();
/// Stores a level.
void Store(Level level);
/// Gives the renderer the stored level's figures (from the next frame on).
void ApplyStored();

}  // namespace quality
