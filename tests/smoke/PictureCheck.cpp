// Checks that a screenshot shows a picture, not a blank screen: enough distinct colours and enough contrast.
//   picture_check FILE.png [MIN_COLOURS]

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "engine/render/Texture.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture_check FILE.png [MIN_COLOURS]\n");
        return 2;
    }
    const int minColours = argc > 2 ? std::stoi(argv[2]) : 64;
    fw::TextureLoad load = fw::Texture::LoadFile(argv[1]);
    if (!load.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], load.error.c_str());
        return 1;
    }
    const auto& px = load.texture->pixels();
    std::set<uint32_t> colours;
    double sum = 0, sumSq = 0;
    const std::size_t n = px.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        // Colours counted at 5 bits a channel so dithering noise does not count as a picture.
        colours.insert((px[i * 4] >> 3) << 10 | (px[i * 4 + 1] >> 3) << 5 | (px[i * 4 + 2] >> 3));
        double l = 0.3 * px[i * 4] + 0.59 * px[i * 4 + 1] + 0.11 * px[i * 4 + 2];
        sum += l;
        sumSq += l * l;
    }
    const double mean = sum / static_cast<double>(n);
    const double deviation = std::sqrt(std::max(0.0, sumSq / static_cast<double>(n) - mean * mean));
    std::printf("%s: %zu colours, brightness %.1f +- %.1f\n", argv[1], colours.size(), mean, deviation);
    if (static_cast<int>(colours.size()) < minColours || deviation < 8.0) {
        std::fprintf(stderr, "%s looks blank\n", argv[1]);
        return 1;
    }
    return 0;
}
