// icongen: makes the program's icons from one of the game's own pictures. It cuts a square out of a rendered
// frame, rounds its corners and writes it at every size a desktop asks for, as
// OUTDIR/<N>x<N>/apps/NAME.png. The committed icons in packaging/icons were made with
//   icongen docs/riders/riding.png 345 170 540 packaging/icons/hicolor org.freewheel.freewheel
// (docs/riders/riding.png is a frame of the "RiderSideView" scene). Given sizes after NAME, it writes only
// those, as OUTDIR/NAME-<N>.png: the browser page's icons in web/icons were made with
//   icongen docs/riders/riding.png 345 170 540 web/icons icon 192 512

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

struct Picture {
    int size = 0;
    std::vector<float> rgba;  // premultiplied, top row first
};

// The square of `side` pixels whose top-left corner is (x, y) counted from the top, premultiplied.
Picture Cut(const fw::Texture& t, int x, int y, int side) {
    Picture p{side, std::vector<float>(static_cast<std::size_t>(side) * side * 4)};
    for (int row = 0; row < side; ++row) {
        const int srcRow = t.height() - 1 - (y + row);  // the texture's rows run from the bottom up
        for (int col = 0; col < side; ++col) {
            const std::size_t s = (static_cast<std::size_t>(srcRow) * t.width() + x + col) * 4;
            const std::size_t d = (static_cast<std::size_t>(row) * side + col) * 4;
            const float a = t.pixels()[s + 3] / 255.0f;
            for (int c = 0; c < 3; ++c) p.rgba[d + c] = t.pixels()[s + c] / 255.0f * a;
            p.rgba[d + 3] = a;
        }
    }
    return p;
}

// Area-averaged scaling to `side` pixels: every source pixel counts by how much of it a target pixel covers.
Picture Scale(const Picture& src, int side) {
    Picture out{side, std::vector<float>(static_cast<std::size_t>(side) * side * 4)};
    const double k = static_cast<double>(src.size) / side;
    for (int ty = 0; ty < side; ++ty) {
        for (int tx = 0; tx < side; ++tx) {
            double acc[4] = {0, 0, 0, 0}, area = 0;
            const double x0 = tx * k, x1 = (tx + 1) * k, y0 = ty * k, y1 = (ty + 1) * k;
            for (int sy = static_cast<int>(y0); sy < static_cast<int>(std::ceil(y1)); ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < static_cast<int>(std::ceil(x1)); ++sx) {
                    const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    const std::size_t s = (static_cast<std::size_t>(sy) * src.size + sx) * 4;
                    for (int c = 0; c < 4; ++c) acc[c] += src.rgba[s + c] * w;
                    area += w;
                }
            }
            const std::size_t d = (static_cast<std::size_t>(ty) * side + tx) * 4;
            for (int c = 0; c < 4; ++c) out.rgba[d + c] = static_cast<float>(acc[c] / area);
        }
    }
    return out;
}

// Rounds the corners (radius a fifth of the side) with an anti-aliased edge, then writes the PNG.
bool Write(const Picture& p, const std::string& path) {
    const float radius = p.size * 0.2f;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(p.size) * p.size * 4);
    for (int y = 0; y < p.size; ++y) {
        for (int x = 0; x < p.size; ++x) {
            // Distance past the rounded corner's arc, sampled at the pixel's centre.
            const float cx = std::clamp(x + 0.5f, radius, p.size - radius);
            const float cy = std::clamp(y + 0.5f, radius, p.size - radius);
            const float dist = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
            const float cover = std::clamp(0.5f - dist, 0.0f, 1.0f);
            const std::size_t s = (static_cast<std::size_t>(y) * p.size + x) * 4;
            // Rows bottom first, as WritePng expects.
            const std::size_t d = (static_cast<std::size_t>(p.size - 1 - y) * p.size + x) * 4;
            const float a = p.rgba[s + 3] * cover;
            for (int c = 0; c < 3; ++c) {
                const float straight = p.rgba[s + 3] > 0 ? p.rgba[s + c] / p.rgba[s + 3] : 0.0f;
                bytes[d + c] = static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
            }
            bytes[d + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    }
    return fw::WritePng(path, p.size, p.size, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: icongen PICTURE.png X Y SIDE OUTDIR NAME [SIZE...]\n");
        return 2;
    }
    std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
    const bool flat = argc > 7;
    if (flat) sizes.clear();
    for (int i = 7; i < argc; ++i) {
        const int n = std::atoi(argv[i]);
        if (n < 16 || n > 1024) {
            std::fprintf(stderr, "icongen: a size must be 16 to 1024 pixels, not '%s'\n", argv[i]);
            return 2;
        }
        sizes.push_back(n);
    }
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    fw::TextureLoad load = fw::Texture::LoadFile(argv[1]);
    if (!load.ok()) {
        std::fprintf(stderr, "icongen: %s\n", load.error.c_str());
        return 1;
    }
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), side = std::atoi(argv[4]);
    const fw::Texture& t = *load.texture;
    if (side < largest || x < 0 || y < 0 || x + side > t.width() || y + side > t.height()) {
        std::fprintf(stderr,
                     "icongen: the square %d,%d side %d must lie inside the %dx%d picture and be at least %d "
                     "pixels\n",
                     x, y, side, t.width(), t.height(), largest);
        return 1;
    }
    const Picture square = Cut(t, x, y, side);
    for (int size : sizes) {
        const std::string n = std::to_string(size);
        const std::filesystem::path dir =
            flat ? std::filesystem::path(argv[5]) : std::filesystem::path(argv[5]) / (n + "x" + n) / "apps";
        std::filesystem::create_directories(dir);
        const std::string out = (dir / (std::string(argv[6]) + (flat ? "-" + n : "") + ".png")).string();
        if (!Write(Scale(square, size), out)) return 1;
        std::printf("%s\n", out.c_str());
    }
    return 0;
}
