// texgen: draws the surface pictures of assets/textures/ from noise and simple patterns: grass, dirt trails,
// asphalt, pavement, rock, wood, brick and house walls (grey detail centred on mid-grey, which the renderer
// doubles and lays over the surfaces' own colours), the lake's moving water (a loop of frames) and the sky's
// clouds. Every picture wraps at its edges. Run it and commit what it writes:
//   texgen [FOLDER]   (default: the source tree's assets/textures)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace {

constexpr float kPi = 3.14159265f;

uint32_t Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float Rand(int x, int y, int seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}
// Value noise on a lattice of `period` cells across the picture, so it wraps; u, v in 0..1.
float Noise(float u, float v, int period, int seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    auto at = [&](int i, int j) {
        return Rand(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
// Several octaves of noise, 0..1.
float Fbm(float u, float v, int period, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(u, v, period << o, seed + o * 17);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

struct Picture {
    int size;
    std::vector<uint8_t> rgba;
    explicit Picture(int s) : size(s), rgba(static_cast<std::size_t>(s * s * 4)) {}
    void Put(int x, int y, float r, float g, float b, float a = 1) {
        uint8_t* p = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
        auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        p[0] = q(r);
        p[1] = q(g);
        p[2] = q(b);
        p[3] = q(a);
    }
};

// How far the detail pictures stray from mid-grey: enough to read a surface at speed, little enough that
// shadows and the maps' own colours still read through.
constexpr float kDetailStrength = 0.55f;

// A detail picture: `shade(u, v)` gives the brightness, 0.5 leaving a surface's colour as it is.
Picture Detail(int size, const std::function<float(float, float)>& shade) {
    Picture p(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const float s = 0.5f + (shade(u, v) - 0.5f) * kDetailStrength;
            p.Put(x, y, s, s, s);
        }
    return p;
}

// Distance to the nearest mortar or joint line of a grid of `cols` x `rows` blocks, rows shifted by `offset`
// of a block every other row; returns (distance in block units, block id).
float Joint(float u, float v, int cols, int rows, float offset, int& id) {
    const float y = v * static_cast<float>(rows);
    const int row = static_cast<int>(std::floor(y));
    const float x = u * static_cast<float>(cols) + ((row & 1) ? offset : 0.0f);
    const int col = static_cast<int>(std::floor(x));
    id = static_cast<int>(Hash(((col % cols) + cols) % cols, row, 5) & 0xFFFF);
    const float fx = x - static_cast<float>(col), fy = y - static_cast<float>(row);
    return std::min(std::min(fx, 1 - fx) / static_cast<float>(rows) * static_cast<float>(cols),
                    std::min(fy, 1 - fy));
}

bool Save(const std::string& folder, const std::string& name, const Picture& p) {
    const std::string path = folder + "/" + name + ".png";
    if (!fw::WritePng(path, p.size, p.size, p.rgba)) return false;
    std::printf("wrote %s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(FW_SOURCE_ASSETS) + "/textures";
    std::filesystem::create_directories(folder);
    bool ok = true;
    constexpr int kSize = 256;

    // Grass: clumps of lighter and darker blades.
    ok &= Save(folder, "grass", Detail(kSize, [](float u, float v) {
                   const float clumps = Fbm(u, v, 4, 3, 1);
                   const float blades = Noise(u, v * 0.5f, 128, 2);
                   return 0.5f + (clumps - 0.5f) * 0.26f + (blades - 0.5f) * 0.16f;
               }));
    // Dirt trails: mottled earth with small stones.
    ok &= Save(folder, "dirt", Detail(kSize, [](float u, float v) {
                   const float earth = Fbm(u, v, 8, 4, 11);
                   const float stones = Noise(u, v, 64, 12);
                   float s = 0.5f + (earth - 0.5f) * 0.4f;
                   if (stones > 0.82f) s += (stones - 0.82f) * 1.6f;
                   return s;
               }));
    // Asphalt: a fine grain with a few darker patches and cracks.
    ok &= Save(folder, "asphalt", Detail(kSize, [](float u, float v) {
                   const float grain = Noise(u, v, 128, 21);
                   const float patches = Fbm(u, v, 4, 2, 22);
                   const float crack = std::fabs(Fbm(u, v, 6, 3, 23) - 0.5f);
                   float s = 0.5f + (grain - 0.5f) * 0.22f + (patches - 0.5f) * 0.12f;
                   if (crack < 0.006f) s -= 0.08f;
                   return s;
               }));
    // Pavement: square slabs with dark joints, each slab a shade of its own.
    ok &= Save(folder, "pavement", Detail(kSize, [](float u, float v) {
                   int id = 0;
                   const float d = Joint(u, v, 4, 4, 0.0f, id);
                   float s = 0.5f + (static_cast<float>(id % 97) / 97.0f - 0.5f) * 0.1f +
                             (Noise(u, v, 64, 31) - 0.5f) * 0.1f;
                   if (d < 0.035f) s -= 0.2f * (1 - d / 0.035f);
                   return s;
               }));
    // Rock: layered, cracked stone.
    ok &= Save(folder, "rock", Detail(kSize, [](float u, float v) {
                   const float strata =
                       std::sin((v * 6 + Fbm(u, v, 4, 3, 41) * 1.5f) * 2 * kPi) * 0.5f + 0.5f;
                   const float grain = Fbm(u, v, 16, 3, 42);
                   return 0.5f + (strata - 0.5f) * 0.1f + (grain - 0.5f) * 0.24f;
               }));
    // Wood: planks with grain lines and dark gaps.
    ok &= Save(
        folder, "wood", Detail(kSize, [](float u, float v) {
            const float plank = std::floor(v * 8);
            const float fv = v * 8 - plank;
            const float grain =
                std::sin((u * 3 + Noise(u, v, 8, 51 + static_cast<int>(plank)) * 0.5f + fv * 0.2f) * 14) *
                    0.5f +
                0.5f;
            float s = 0.5f + (Rand(static_cast<int>(plank), 0, 52) - 0.5f) * 0.16f + (grain - 0.5f) * 0.14f;
            if (fv < 0.05f || fv > 0.95f) s -= 0.22f;
            return s;
        }));
    // Brick: courses of bricks, each a shade of its own, in light mortar.
    ok &= Save(folder, "brick", Detail(kSize, [](float u, float v) {
                   int id = 0;
                   const float d = Joint(u, v, 4, 8, 0.5f, id);
                   if (d < 0.04f) return 0.62f + (Noise(u, v, 64, 61) - 0.5f) * 0.05f;
                   return 0.46f + (static_cast<float>(id % 89) / 89.0f - 0.5f) * 0.16f +
                          (Noise(u, v, 64, 62) - 0.5f) * 0.12f;
               }));
    // House walls: soft plaster.
    ok &= Save(folder, "wall", Detail(kSize, [](float u, float v) {
                   return 0.5f + (Fbm(u, v, 8, 4, 71) - 0.5f) * 0.18f + (Noise(u, v, 128, 72) - 0.5f) * 0.06f;
               }));

    // The lake: a loop of frames of small waves running across, light on the crests (the water's colour is
    // the material's; these multiply it).
    constexpr int kWaterFrames = 16, kWaterSize = 128;
    for (int f = 0; f < kWaterFrames; ++f) {
        const float t = static_cast<float>(f) / kWaterFrames;
        Picture p(kWaterSize);
        for (int y = 0; y < kWaterSize; ++y)
            for (int x = 0; x < kWaterSize; ++x) {
                const float u = static_cast<float>(x) / kWaterSize, v = static_cast<float>(y) / kWaterSize;
                // Whole wave counts across the picture keep it wrapping; whole cycles per loop keep the loop.
                const float w =
                    std::sin((u * 3 + v * 2 - t) * 2 * kPi + Fbm(u, v, 4, 2, 81) * 4) +
                    std::sin((u * -2 + v * 5 - 2 * t) * 2 * kPi + Fbm(u, v, 4, 2, 82) * 4) * 0.6f +
                    std::sin((u * 7 - v * 3 - 3 * t) * 2 * kPi) * 0.25f;
                const float s = 0.86f + w * 0.07f + std::max(0.0f, w - 1.1f) * 0.25f;
                p.Put(x, y, s, s, std::min(1.0f, s * 1.03f));
            }
        ok &= Save(folder, "water_" + std::to_string(f), p);
    }

    // Clouds: white, their cover in the alpha.
    Picture clouds(kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize,
                        v = (static_cast<float>(y) + 0.5f) / kSize;
            // Soft edges: the cover rises over a wide band of the noise, and the fine octaves fray it.
            const float n = Fbm(u, v, 4, 6, 91);
            const float t = std::clamp((n - 0.36f) / 0.42f, 0.0f, 1.0f);
            const float a = t * t * (3 - 2 * t) * 0.95f;
            const float shade = 0.93f + Fbm(u, v, 8, 3, 92) * 0.07f;
            clouds.Put(x, y, shade, shade, std::min(1.0f, shade * 1.02f), a);
        }
    ok &= Save(folder, "clouds", clouds);
    return ok ? 0 : 1;
}
