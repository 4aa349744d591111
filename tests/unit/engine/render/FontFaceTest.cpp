// Fonts from files: the shipped font, and damaged files refused or read without reading past their end.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/File.h"
#include "engine/platform/Paths.h"
#include "engine/render/Draw2D.h"
#include "engine/render/FontFace.h"

namespace fw {
namespace {
namespace fs = std::filesystem;

std::string ShippedFont() {
    FileBytes f = ReadFile(AssetsDir() + "/fonts/DejaVuSans.ttf");
    EXPECT_TRUE(f.ok()) << f.error;
    return f.bytes;
}

uint32_t Be32(const std::string& b, std::size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) | static_cast<uint8_t>(b[at + 3]);
}

void PutBe32(std::string& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}

// Everything the game asks of a font: metrics and outlines of the characters its text uses, and the
// distance fields of a few (rendering fields is slow; the fuzz target renders the others).
void UseEveryGlyph(const FontFace& face) {
    for (uint32_t cp = 32; cp < 256; ++cp) {
        const int g = face.GlyphIndex(cp);
        (void)face.Advance(g);
        (void)face.Kerning(g, face.GlyphIndex('A'));
        GlyphBox box;
        GlyphField field;
        const bool drawn = cp == '?' || cp == 'A' || cp == 'g' || cp == '@' || cp == 0xE9;
        if (face.Box(g, box) && box.x1 > box.x0 && drawn) face.RenderField(g, 6, 180, field);
    }
}

TEST(FontFaceTest, TheShippedFontOpensAndDrawsItsGlyphs) {
    std::string error;
    auto face = FontFace::Open(ShippedFont(), 40, error);
    ASSERT_TRUE(face) << error;
    EXPECT_FLOAT_EQ(face->scale(), 40.0f / 2048.0f);
    const int a = face->GlyphIndex('A');
    EXPECT_GT(a, 0);
    EXPECT_EQ(face->GlyphIndex(0x10FFFF), 0);
    GlyphBox box;
    ASSERT_TRUE(face->Box(a, box));
    EXPECT_NEAR(box.y1 - box.y0, 29, 2);  // a capital is about 0.73 em tall
    GlyphField field;
    ASSERT_TRUE(face->RenderField(a, 6, 180, field));
    EXPECT_EQ(field.values.size(), static_cast<std::size_t>(field.width * field.rows));
    // The field fits the box grown by the spread and one pixel each way, as the atlas expects.
    EXPECT_GE(field.left, box.x0 - 7);
    EXPECT_LE(field.left + field.width, box.x1 + 7);
    EXPECT_LE(field.top, -box.y0 + 7);
    EXPECT_GE(field.top - field.rows, -box.y1 - 7);
    // Far outside is 0, the middle of the crossbar's gap is outside, and somewhere it is well inside.
    EXPECT_EQ(field.values[0], 0);
    uint8_t most = 0;
    for (uint8_t v : field.values) most = std::max(most, v);
    EXPECT_GT(most, 200);
    GlyphBox space;
    EXPECT_TRUE(face->Box(face->GlyphIndex(' '), space));
    EXPECT_EQ(space.x1 - space.x0, 0);
    EXPECT_FALSE(face->RenderField(face->GlyphIndex(' '), 6, 180, field));
}

// Truncated files, random bytes and table directories that point outside the file: each is refused with a
// reason, or opens and reads only what is there (under the sanitizer build a read past the end fails here).
TEST(FontFaceTest, DamagedFontsAreRefusedOrReadSafely) {
    const std::string good = ShippedFont();
    ASSERT_GT(good.size(), 1000u);
    std::vector<std::pair<std::string, std::string>> damaged;
    for (std::size_t n : {std::size_t{0}, std::size_t{4}, std::size_t{12}, std::size_t{100},
                          std::size_t{1000}, good.size() / 2, good.size() - 1})
        damaged.emplace_back("truncated to " + std::to_string(n), good.substr(0, n));
    std::mt19937 rng(13);
    for (int i = 0; i < 4; ++i) {
        std::string noise(1u << (8 + 3 * i), '\0');
        for (char& c : noise) c = static_cast<char>(rng());
        damaged.emplace_back("random " + std::to_string(noise.size()), noise);
        // Random bytes after a real header and table directory.
        std::string headed = good.substr(0, 12 + 16 * 20) + noise;
        damaged.emplace_back("directory then random " + std::to_string(noise.size()), headed);
    }
    const std::size_t tables = (static_cast<uint8_t>(good[4]) << 8) | static_cast<uint8_t>(good[5]);
    ASSERT_GT(tables, 5u);
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t record = 12 + 16 * t;
        const std::string tag = good.substr(record, 4);
        std::string past = good;  // the table starts past the end of the file
        PutBe32(past, record + 8, static_cast<uint32_t>(good.size()) + 64);
        damaged.emplace_back(tag + " offset past the end", past);
        std::string longer = good;  // the table runs past the end
        PutBe32(longer, record + 12, 0x7FFFFFF0u);
        damaged.emplace_back(tag + " length past the end", longer);
        std::string shifted = good;  // the table points into another table
        PutBe32(shifted, record + 8, Be32(good, record + 8) + 6);
        damaged.emplace_back(tag + " offset shifted", shifted);
    }
    int refused = 0;
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        std::string error;
        auto face = FontFace::Open(bytes, 40, error);
        if (!face) {
            EXPECT_NE(error, "");
            ++refused;
            continue;
        }
        UseEveryGlyph(*face);
    }
    EXPECT_GT(refused, static_cast<int>(damaged.size()) / 3);  // most damage is noticed when opening
}

class FontFallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        std::string pattern = (fs::temp_directory_path() / "fw-font-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        if (const char* old = std::getenv("FW_FONT")) oldFont = old;
    }
    void TearDown() override {
        if (oldFont.empty())
            unsetenv("FW_FONT");
        else
            setenv("FW_FONT", oldFont.c_str(), 1);
        SetAssetsDir("");
        Draw2D::ReloadFont();
        Draw2D::Clear();
        Log::SetQuiet(false);
        fs::remove_all(dir);
    }
    // Loads the font afresh and gives the error lines it wrote.
    std::vector<std::string> Reload() {
        const std::size_t from = Log::LineCount();
        Draw2D::ReloadFont();
        (void)Draw2D::FontLoaded();
        return Log::LinesSince(from);
    }
    fs::path dir;
    std::string oldFont;
};

TEST_F(FontFallbackTest, ABadFwFontIsOneErrorLineAndTheShippedFontDraws) {
    const std::string good = ShippedFont();
    const std::string truncated = (dir / "truncated.ttf").string();
    std::ofstream(truncated, std::ios::binary) << good.substr(0, good.size() / 3);
    const std::string garbage = (dir / "garbage.ttf").string();
    std::ofstream(garbage, std::ios::binary) << std::string(5000, 'x');
    for (const std::string& bad : {truncated, garbage, (dir / "missing.ttf").string(), dir.string()}) {
        SCOPED_TRACE(bad);
        setenv("FW_FONT", bad.c_str(), 1);
        auto lines = Reload();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(bad), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("DejaVuSans.ttf"), std::string::npos) << lines[0];
        EXPECT_TRUE(Draw2D::FontLoaded());
        EXPECT_NEAR(Draw2D::LineHeight(100) / 100.0f, 1.164f, 0.01f);
    }
    setenv("FW_FONT", (AssetsDir() + "/fonts/DejaVuSans.ttf").c_str(), 1);
    EXPECT_TRUE(Reload().empty());
    EXPECT_TRUE(Draw2D::FontLoaded());
}

TEST_F(FontFallbackTest, WithoutAnyUsableFontTheGameRunsOnWithoutText) {
    SetAssetsDir(dir.string());  // an assets folder with no fonts/
    const std::string garbage = (dir / "garbage.ttf").string();
    std::ofstream(garbage, std::ios::binary) << std::string(5000, '\x01');
    setenv("FW_FONT", garbage.c_str(), 1);
    auto lines = Reload();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not drawn"), std::string::npos) << lines[0];
    EXPECT_FALSE(Draw2D::FontLoaded());
    EXPECT_EQ(Draw2D::FontAtlas(), nullptr);
    Draw2D::Clear();
    Draw2D::Text("Level 3", {10, 10}, 24, Color::white());
    EXPECT_TRUE(Draw2D::Items().quads.empty());
    EXPECT_GT(Draw2D::MeasureText("Level 3", 24).x, 0);  // layouts still get a size
}

}  // namespace
}  // namespace fw
