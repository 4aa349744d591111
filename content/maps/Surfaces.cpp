#include "content/maps/Surfaces.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/File.h"
#include "engine/platform/Paths.h"

namespace content::maps {
namespace {

constexpr const char* kLayerFiles[] = {"rock",     "dirt", "grass", "asphalt",
                                       "pavement", "wood", "brick", "wall"};
static_assert(std::size(kLayerFiles) == static_cast<std::size_t>(Surface::Count));
constexpr int kWaterFrames = 16;

fw::TextureLoad LoadPicture(const std::string& name, fw::TextureDesc desc = {}) {
    namespace fs = std::filesystem;
    fs::path path = fs::path(fw::AssetsDir()) / "textures" / (name + ".png");
#ifdef FW_SOURCE_ASSETS
    if (!fw::FileExists(path.string())) path = fs::path(FW_SOURCE_ASSETS) / "textures" / (name + ".png");
#endif
    fw::TextureLoad load = fw::Texture::LoadFile(path.string(), desc);
    if (!load.ok())
        fw::Log::Error("Map surfaces: " + load.error + "; the maps keep their plain colours there");
    return load;
}

}  // namespace

std::shared_ptr<fw::Texture> LoadSurfaceSet() {
    std::vector<fw::TextureLoad> loads;
    for (const char* name : kLayerFiles) {
        loads.push_back(LoadPicture(name));
        if (!loads.back().ok()) return nullptr;
    }
    // The layers share one size: the one most of the pictures have, so the odd one out is the one named
    // (whichever place it has in the list).
    const auto sizeOf = [](const fw::TextureLoad& l) {
        return std::pair(l.texture->width(), l.texture->height());
    };
    std::pair<int, int> size{};
    std::size_t most = 0;
    for (const fw::TextureLoad& l : loads) {
        const auto n = static_cast<std::size_t>(std::count_if(
            loads.begin(), loads.end(), [&](const fw::TextureLoad& o) { return sizeOf(o) == sizeOf(l); }));
        if (n > most && sizeOf(l).first == sizeOf(l).second) most = n, size = sizeOf(l);
    }
    std::vector<uint8_t> pixels;
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const fw::Texture& t = *loads[i].texture;
        if (sizeOf(loads[i]) != size) {
            fw::Log::Error(std::string("Map surfaces: ") + kLayerFiles[i] + ".png is " +
                           std::to_string(t.width()) + " x " + std::to_string(t.height()) + " pixels, not " +
                           std::to_string(size.first) + " x " + std::to_string(size.second) +
                           " like the others; the maps keep their plain colours");
            return nullptr;
        }
        pixels.insert(pixels.end(), t.pixels().begin(), t.pixels().end());
    }
    const int layers = static_cast<int>(std::size(kLayerFiles));
    // One mipmap level a read: the pictures' own grain hides the step between levels, and the ground is
    // most of what the main pass shades.
    return fw::Texture::FromPixels(size.first, size.first * layers, std::move(pixels),
                                   fw::TextureDesc{.blendLevels = false, .layers = layers});
}

std::shared_ptr<fw::Texture> SurfaceSet() {
    static const std::shared_ptr<fw::Texture> set = LoadSurfaceSet();
    return set;
}

std::shared_ptr<fw::Texture> CloudPicture() {
    // One mipmap level a read, as for the surfaces: the clouds' softness hides the step between levels.
    static const std::shared_ptr<fw::Texture> clouds = LoadPicture("clouds", {.blendLevels = false}).texture;
    return clouds;
}

const std::vector<std::shared_ptr<fw::Texture>>& WaterFrames() {
    static const std::vector<std::shared_ptr<fw::Texture>> frames = [] {
        std::vector<std::shared_ptr<fw::Texture>> out;
        for (int i = 0; i < kWaterFrames; ++i) {
            fw::TextureLoad l = LoadPicture("water_" + std::to_string(i));
            if (!l.ok()) return std::vector<std::shared_ptr<fw::Texture>>();
            out.push_back(l.texture);
        }
        return out;
    }();
    return frames;
}

}  // namespace content::maps
