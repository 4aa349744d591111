#include "content/maps/Surfaces.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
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

std::shared_ptr<fw::Texture> SurfaceSet() {
    static const std::shared_ptr<fw::Texture> set = [] {
        std::vector<uint8_t> pixels;
        int size = 0;
        for (const char* name : kLayerFiles) {
            fw::TextureLoad l = LoadPicture(name);
            if (!l.ok()) return std::shared_ptr<fw::Texture>();
            if (size == 0) size = l.texture->width();
            if (l.texture->width() != size || l.texture->height() != size) {
                fw::Log::Error(std::string("Map surfaces: ") + name + ".png is not " + std::to_string(size) +
                               " pixels square like the others; the maps keep their plain colours");
                return std::shared_ptr<fw::Texture>();
            }
            pixels.insert(pixels.end(), l.texture->pixels().begin(), l.texture->pixels().end());
        }
        const int layers = static_cast<int>(std::size(kLayerFiles));
        return fw::Texture::FromPixels(size, size * layers, std::move(pixels),
                                       fw::TextureDesc{.layers = layers});
    }();
    return set;
}

std::shared_ptr<fw::Texture> CloudPicture() {
    static const std::shared_ptr<fw::Texture> clouds = LoadPicture("clouds").texture;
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

void WaterRipples::Update() {
    const auto& frames = WaterFrames();
    if (!material || frames.empty()) return;
    clock_ += fw::Time::unscaledDeltaTime;
    const auto n = static_cast<long long>(std::floor(clock_ * rate)) % static_cast<long long>(frames.size());
    material->mainTexture = frames[static_cast<std::size_t>(n)];
}

}  // namespace content::maps
