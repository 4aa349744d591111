// Pictures from files: PNG files decode, damaged ones are refused with a reason before stb allocates for
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace fw {
namespace {

void Be32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A PNG file from its chunks; the CRCs are left 0 (stb does not check them).
std::string Png(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string out = "\x89PNG\r\n\x1a\n";
    for (const auto& [type, data] : chunks) {
        Be32(out, static_cast<uint32_t>(data.size()));
        out += type + data;
        Be32(out, 0);
    }
    return out;
}

std::string Header(uint32_t w, uint32_t h) {
    std::string d;
    Be32(d, w);
    Be32(d, h);
    d += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey
    return d;
}

// One grey 1x1 picture, compressed (zlib stored block): filter 0, value 0x80.
const std::string kPixel("\x78\x01\x01\x02\x00\xfd\xff\x00\x80\x00\x82\x00\x81", 13);

TEST(TextureTest, PngPicturesDecodeAndDamagedOnesAreRefused) {
    auto good = Texture::Decode(Png({{"IHDR", Header(1, 1)}, {"IDAT", kPixel}, {"IEND", ""}}), "one.png");
    ASSERT_TRUE(good.ok()) << good.error;
    EXPECT_EQ(good.texture->width(), 1);

    // An empty data chunk first is allowed by PNG; stb would copy it from a null buffer, so it is skipped.
    auto emptyFirst = Texture::Decode(
        Png({{"IHDR", Header(1, 1)}, {"IDAT", ""}, {"IDAT", kPixel}, {"IEND", ""}}), "empty.png");
    EXPECT_TRUE(emptyFirst.ok()) << emptyFirst.error;

    // Found by the fuzz target: a 4x4 colour picture whose compressed data stb gives up on without saying why.
    std::string colour = Header(4, 4);
    colour[9] = '\x06';  // RGBA
    const std::string mangled(
        "\x78\x9c\x5f\x60\xb0\xa9\xd8\xf2\x41\x27\x63\xc9\x03\x99\x88\x29\x17\x78\x3c\x5a\x18\x48\x17\x00\x00"
        "\xc4\xb1\x1c\x81",
        29);
    std::string cut = Png({{"IHDR", Header(1, 1)}, {"IDAT", kPixel}, {"IEND", ""}});
    std::string huge = Png({{"IHDR", Header(1, 1)}, {"IDAT", kPixel}, {"IEND", ""}});
    huge[8 + 25 + 3] = '\x7f';  // the data chunk claims 2 GB
    huge[8 + 25] = '\x7f';
    struct Case {
        std::string bytes;
        const char* says;
    } cases[] = {
        {"", "empty"},
        {"GIF89a not a png", "not a PNG"},
        {cut.substr(0, cut.size() - 20), "cut short"},
        {huge, "cut short"},
        {Png({{"IHDR", Header(100000, 100000)}, {"IDAT", kPixel}, {"IEND", ""}}), "too large"},
        {Png({{"IHDR", Header(1, 1)}, {"IEND", ""}}), "couldn't be loaded"},
        {Png({{"IHDR", colour}, {"IDAT", mangled}, {"IEND", ""}}), "damaged"},
    };
    for (const Case& c : cases) {
        auto r = Texture::Decode(c.bytes, "bad.png");
        EXPECT_FALSE(r.ok()) << c.says;
        EXPECT_NE(r.error.find("bad.png"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace fw
