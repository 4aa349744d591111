#include "game/state/QualityLevel.h"

#include "engine/core/Log.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace quality {

fw::RenderQuality Figures(Level level) {
    switch (level) {
        case Level::Low:
            // Half the pixels on each side, a small shadow map redrawn every other frame, a shorter view (the
            // stunt park's 250 m held to 125 m), the maps' plain colours without surface pictures or clouds.
            return {.renderScale = 0.5f,
                    .shadowMapSize = 1024,
                    .shadowDistanceScale = 0.6f,
                    .shadowInterval = 2,
                    .shadowSamples = 1,
                    .drawDistanceScale = 0.6f,
                    .maxDrawDistance = 125.0f,
                    .maxBlended = 60,
                    .surfacePictures = false};
        case Level::Medium:
            // The stunt park's view (250 m, the longest of the maps and the dearest to draw) is held to 170 m.
            return {.renderScale = 0.75f,
                    .shadowMapSize = 1024,
                    .shadowDistanceScale = 0.8f,
                    .shadowInterval = 1,
                    .shadowSamples = 1,
                    .drawDistanceScale = 0.8f,
                    .maxDrawDistance = 170.0f,
                    .maxBlended = 200};
        case Level::High:
            break;
    }
    return {};  // everything at full size
}

std::optional<Level> Parse(std::string_view name) {
    if (name == "low") return Level::Low;
    if (name == "medium") return Level::Medium;
    if (name == "high") return Level::High;
    return std::nullopt;
}

const char* Name(Level level) {
    switch (level) {
        case Level::Low:
            return "low";
        case Level::Medium:
            return "medium";
        case Level::High:
            return "high";
    }
    return "medium";
}

Level Stored() {
    const int v = stored::Read(keys::QualityLevel);
    if (v >= static_cast<int>(Level::Low) && v <= static_cast<int>(Level::High)) return static_cast<Level>(v);
    return kDefault;
}

void Store(Level level) {
    fw::PlayerPrefs::SetInt(keys::QualityLevel, static_cast<int>(level));
}

void ApplyStored() {
    const Level level = Stored();
    fw::RenderSystem::quality = Figures(level);
    fw::Log::Info(std::string("Picture quality: ") + Name(level));
}

}  // namespace quality
