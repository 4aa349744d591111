// Checks a screenshot of the game.
//   picture_check FILE.png [MIN_COLOURS]   a picture, not a blank screen: enough distinct colours and
//   contrast picture_check --ride FILE.png          also the view of a ride from behind the bicycle: sky in
//   the top of
//                                          the picture, the map's ground (not sky, not the empty colour under
//                                          the world) below the horizon, and the bicycle with its rider in
//                                          the middle, standing out from the ground beside it
// Each check prints what it measured, so a failure says which part of the picture is wrong.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace {

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    Picture(const std::vector<uint8_t>& px, int w, int h) : px_(px), w_(w), h_(h) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // (0, 0) is the top left corner; the loaded rows run from the bottom up.
    Rgb At(int x, int y) const {
        const std::size_t row = static_cast<std::size_t>(h_ - 1 - y);
        const std::size_t i = (row * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 4;
        return {px_[i], px_[i + 1], px_[i + 2]};
    }

private:
    const std::vector<uint8_t>& px_;
    int w_, h_;
};

double Luma(Rgb c) {
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

// The sky gradient runs from pale blue at the horizon to blue overhead, the haze of a far street is pale
// blue-grey: blue leads, and it is bright.
bool SkyLike(Rgb c) {
    return c.b >= c.r + 6 && c.b + 4 >= c.g && Luma(c) > 110;
}

// A box of the picture as fractions of its size, left/top inclusive.
struct Box {
    double x0, y0, x1, y1;
};

template <class F>
void ForEach(const Picture& p, Box b, int stride, F f) {
    const int x0 = static_cast<int>(b.x0 * p.width()), x1 = static_cast<int>(b.x1 * p.width());
    const int y0 = static_cast<int>(b.y0 * p.height()), y1 = static_cast<int>(b.y1 * p.height());
    for (int y = y0; y < y1; y += stride)
        for (int x = x0; x < x1; x += stride) f(p.At(x, y));
}

double FractionSky(const Picture& p, Box b) {
    int sky = 0, all = 0;
    ForEach(p, b, 2, [&](Rgb c) {
        sky += SkyLike(c);
        ++all;
    });
    return all ? static_cast<double>(sky) / all : 0.0;
}

// Spread of brightness in a box: a drawn ground has texture, edges and shadows; the empty colour under the
// world is one flat tone.
double Spread(const Picture& p, Box b) {
    double sum = 0, sumSq = 0;
    int n = 0;
    ForEach(p, b, 2, [&](Rgb c) {
        const double l = Luma(c);
        sum += l;
        sumSq += l * l;
        ++n;
    });
    if (n == 0) return 0;
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, sumSq / n - mean * mean));
}

double Distance(Rgb a, Rgb b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The share of a box's pixels that no pixel of the reference boxes resembles: what is there and not beside
// it.
double FractionUnlike(const Picture& p, Box box, const std::vector<Box>& references) {
    // The reference colours at 4 bits a channel, with their neighbours, so shading of the same ground counts
    // as alike.
    std::vector<Rgb> palette;
    std::set<int> seen;
    for (const Box& r : references)
        ForEach(p, r, 3, [&](Rgb c) {
            const int key = (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4);
            if (seen.insert(key).second) palette.push_back(c);
        });
    int unlike = 0, all = 0;
    ForEach(p, box, 3, [&](Rgb c) {
        ++all;
        for (const Rgb& q : palette)
            if (Distance(c, q) < 40.0) return;
        ++unlike;
    });
    return all ? static_cast<double>(unlike) / all : 0.0;
}

bool Blank(const Picture& p, int minColours) {
    std::set<uint32_t> colours;
    double sum = 0, sumSq = 0;
    int n = 0;
    ForEach(p, {0, 0, 1, 1}, 1, [&](Rgb c) {
        // Colours counted at 5 bits a channel so dithering noise does not count as a picture.
        colours.insert(static_cast<uint32_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)));
        const double l = Luma(c);
        sum += l;
        sumSq += l * l;
        ++n;
    });
    const double mean = sum / n;
    const double deviation = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    std::printf("%zu colours, brightness %.1f +- %.1f\n", colours.size(), mean, deviation);
    return static_cast<int>(colours.size()) < minColours || deviation < 8.0;
}

// The view of a ride. The boxes keep clear of the heads-up display: the coins and buttons at the top right,
// the stunt buttons along the bottom, the sticks in the bottom corners.
bool RideView(const Picture& p) {
    bool ok = true;
    auto report = [&](const char* what, double value, const char* op, double limit, bool pass) {
        std::printf("%-40s %.3f (needs %s %.3f)%s\n", what, value, op, limit, pass ? "" : "  <- wrong");
        ok = ok && pass;
    };
    // Above the heads-up panels; a street's houses may hide part of it.
    const double sky = FractionSky(p, {0.02, 0.005, 0.98, 0.065});
    report("sky along the top", sky, ">=", 0.4, sky >= 0.4);
    const Box ground{0.05, 0.62, 0.95, 0.8};
    const double groundSky = FractionSky(p, ground);
    report("sky below the horizon", groundSky, "<=", 0.1, groundSky <= 0.1);
    const double spread = Spread(p, ground);
    report("detail of the ground (brightness spread)", spread, ">=", 6.0, spread >= 6.0);
    // The bicycle and its rider stand in the middle; the ground beside them at the same height is the
    // reference they must stand out from.
    const double rider =
        FractionUnlike(p, {0.44, 0.42, 0.56, 0.8}, {{0.05, 0.42, 0.25, 0.8}, {0.75, 0.42, 0.95, 0.8}});
    report("bicycle and rider in the middle", rider, ">=", 0.15, rider >= 0.15);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool ride = false;
    int arg = 1;
    if (argc > arg && std::strcmp(argv[arg], "--ride") == 0) {
        ride = true;
        ++arg;
    }
    if (argc <= arg) {
        std::fprintf(stderr, "usage: picture_check [--ride] FILE.png [MIN_COLOURS]\n");
        return 2;
    }
    const char* file = argv[arg];
    const int minColours = argc > arg + 1 ? std::stoi(argv[arg + 1]) : 64;
    fw::TextureLoad load = fw::Texture::LoadFile(file);
    if (!load.ok()) {
        std::fprintf(stderr, "%s: %s\n", file, load.error.c_str());
        return 1;
    }
    const Picture p(load.texture->pixels(), load.texture->width(), load.texture->height());
    std::printf("%s: ", file);
    if (Blank(p, minColours)) {
        std::fprintf(stderr, "%s looks blank\n", file);
        return 1;
    }
    if (ride && !RideView(p)) {
        std::fprintf(stderr, "%s does not show a ride from behind the bicycle\n", file);
        return 1;
    }
    return 0;
}
