#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Draw2D.h"

using fw::Draw2D;

namespace {

class Draw2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Time::Reset();
        Draw2D::Clear();
    }
    void TearDown() override { Draw2D::Clear(); }
};

}  // namespace

TEST_F(Draw2DTest, TheShippedFontIsFoundAndMeasuresWithoutGl) {
    ASSERT_TRUE(Draw2D::FontLoaded()) << "DejaVu Sans is expected in assets/fonts";
    EXPECT_EQ(Draw2D::MeasureText("", 20).x, 0.0f);
    EXPECT_FLOAT_EQ(Draw2D::MeasureText("", 20).y, Draw2D::LineHeight(20));
    // DejaVu's line is about 1.16 em.
    EXPECT_NEAR(Draw2D::LineHeight(100) / 100.0f, 1.164f, 0.01f);
}

TEST_F(Draw2DTest, MeasuredWidthGrowsWithTextScalesWithSizeAndTakesTheWidestLine) {
    const float i = Draw2D::MeasureText("i", 30).x;
    const float w = Draw2D::MeasureText("W", 30).x;
    EXPECT_GT(w, i * 1.5f) << "a proportional font";
    const float word = Draw2D::MeasureText("Freewheel", 30).x;
    EXPECT_NEAR(Draw2D::MeasureText("Freewheel", 60).x, 2 * word, 1e-3f);
    EXPECT_GT(Draw2D::MeasureText("Freewheel 2", 30).x, word);

    fw::Vector2 two = Draw2D::MeasureText("short\na longer line", 30);
    EXPECT_FLOAT_EQ(two.x, Draw2D::MeasureText("a longer line", 30).x);
    EXPECT_FLOAT_EQ(two.y, 2 * Draw2D::LineHeight(30));
    std::vector<float> widths = Draw2D::LineWidths("short\na longer line", 30);
    // Stops here on a wrong count, so that widths[0] is not read from an empty vector.
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_FLOAT_EQ(widths[0], Draw2D::MeasureText("short", 30).x);
    // Accented letters and symbols have glyphs of their own, not the '?' stand-in.
    EXPECT_NE(Draw2D::MeasureText("\xC3\xA9", 30).x, Draw2D::MeasureText("?", 30).x);
}

TEST_F(Draw2DTest, TextGlyphsFitInsideTheMeasuredBoxAtTheOrigin) {
    const fw::Vector2 origin{100, 50};
    const char* text = "Level 3\nTime 2:15";
    Draw2D::Text(text, origin, 24, fw::Color::white());
    const auto& quads = Draw2D::Items().quads;
    // One quad per visible glyph: spaces and line breaks draw nothing.
    EXPECT_EQ(quads.size(), std::string("Level3Time2:15").size());
    fw::Vector2 box = Draw2D::MeasureText(text, 24);
    // The distance-field padding reaches a little past the outline.
    const float pad = 6.0f * 24 / 40;
    for (const fw::Quad2D& q : quads) {
        EXPECT_TRUE(q.glyph);
        // At size 24 pad is 3.6, so x may start at 94.4 and y at 46.4. The 2 extra units of slack
        // apply to x only.
        EXPECT_GE(q.rect.x, origin.x - pad - 2);
        EXPECT_LE(q.rect.xMax(), origin.x + box.x + pad + 2);
        EXPECT_GE(q.rect.y, origin.y - pad);
        EXPECT_LE(q.rect.yMax(), origin.y + box.y + pad);
        EXPECT_GT(q.uv.width, 0);
    }
    // The first line sits above the second.
    EXPECT_GT(quads.front().rect.y, quads.back().rect.y + 10);
}

TEST_F(Draw2DTest, QuadsKeepTheirOrderAndNestedClipsIntersect) {
    Draw2D::Rect({0, 0, 10, 10}, fw::Color::red());
    Draw2D::PushClip({0, 0, 100, 100});
    // Spans x 50 to 150 and y 80 to 180. Cut by the outer 0 to 100 square, that leaves 50 to 100
    // and 80 to 100, the 50 by 20 rectangle expected below.
    Draw2D::PushClip({50, 80, 100, 100});
    Draw2D::Sprite({1, 1, 2, 2}, fw::Texture::White());
    Draw2D::PopClip();
    Draw2D::Rect({5, 5, 1, 1}, fw::Color::blue());
    Draw2D::PopClip();
    Draw2D::Rect({6, 6, 1, 1}, fw::Color::green());
    const auto& l = Draw2D::Items();
    ASSERT_EQ(l.quads.size(), 4u);
    // A clip of -1 marks a quad drawn outside any clip; other values index into clips.
    EXPECT_EQ(l.quads[0].clip, -1);
    EXPECT_EQ(l.quads[0].color, fw::Color::red());
    EXPECT_EQ(l.clips[static_cast<std::size_t>(l.quads[1].clip)], (fw::Rect2D{50, 80, 50, 20}));
    EXPECT_EQ(l.clips[static_cast<std::size_t>(l.quads[2].clip)], (fw::Rect2D{0, 0, 100, 100}));
    EXPECT_EQ(l.quads[3].clip, -1);
}

// The 2D layer draws a run of quads of one kind, picture and clip in one call. A quad moves up to an
// earlier run only past quads it does not overlap, so the picture is the one of drawing them in order.
TEST_F(Draw2DTest, QuadsGoInRunsThatKeepThePictureOfDrawingThemInOrder) {
    using K = fw::Quad2DKind;
    const auto a = fw::Texture::White();
    const auto b = fw::Texture::FromPixels(1, 1, {0, 0, 0, 255});
    auto plain = [](fw::Rect2D r, int clip = -1) {
        fw::Quad2D q;
        q.rect = r;
        q.clip = clip;
        return q;
    };
    auto glyph = [&](fw::Rect2D r) {
        fw::Quad2D q = plain(r);
        q.glyph = true;
        return q;
    };
    auto picture = [&](fw::Rect2D r, const std::shared_ptr<fw::Texture>& t) {
        fw::Quad2D q = plain(r);
        q.texture = t;
        return q;
    };
    fw::Quad2D triangle;
    triangle.shaped = true;
    triangle.rect = {300, 0, 10, 10};
    struct Run {
        K kind;
        std::vector<uint32_t> quads;
    };
    struct Case {
        const char* name;
        std::vector<fw::Quad2D> quads;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"panels and their labels",
         {plain({0, 0, 100, 50}), glyph({10, 10, 20, 20}), plain({200, 0, 100, 50}),
          glyph({210, 10, 20, 20})},
         {{K::Plain, {0, 2}}, {K::Glyph, {1, 3}}}},
        {"a panel over a label stays above it",
         {plain({0, 0, 100, 50}), glyph({10, 10, 20, 20}), plain({15, 15, 50, 50})},
         {{K::Plain, {0}}, {K::Glyph, {1}}, {K::Plain, {2}}}},
        {"a shared edge is no overlap",
         {plain({0, 0, 10, 10}), glyph({10, 0, 10, 10}), plain({20, 0, 10, 10})},
         {{K::Plain, {0, 2}}, {K::Glyph, {1}}}},
        {"one run per picture",
         {picture({0, 0, 10, 10}, a), picture({20, 0, 10, 10}, b), picture({40, 0, 10, 10}, a)},
         {{K::Picture, {0, 2}}, {K::Picture, {1}}}},
        {"one run per clip",
         {plain({0, 0, 10, 10}), plain({20, 0, 10, 10}, 0)},
         {{K::Plain, {0}}, {K::Plain, {1}}}},
        {"shapes are plain", {plain({0, 0, 10, 10}), triangle}, {{K::Plain, {0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::Draw2DList list;
        list.quads = c.quads;
        list.clips = {{0, 0, 50, 50}};
        const std::vector<fw::Draw2DRun> runs = list.Runs();
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].kind, c.runs[i].kind) << "run " << i;
            EXPECT_EQ(runs[i].quads, c.runs[i].quads) << "run " << i;
        }
    }
}

TEST_F(Draw2DTest, AListIsDrawnOnceTakenOrDroppedWhenTheNextFrameAdds) {
    Draw2D::Rect({0, 0, 1, 1}, fw::Color::white());
    fw::Draw2DList taken = Draw2D::Take();
    EXPECT_EQ(taken.quads.size(), 1u);
    EXPECT_TRUE(Draw2D::Items().quads.empty());

    // Nobody takes this frame's list (a headless run without renderer): the next frame starts afresh.
    Draw2D::Rect({0, 0, 1, 1}, fw::Color::white());
    Draw2D::Rect({0, 0, 1, 1}, fw::Color::white());
    // Moving the counter makes the two queued quads stale. The next Rect drops them before adding
    // its own, so the count is 1 rather than 3.
    ++fw::Time::frameCount;
    Draw2D::Rect({0, 0, 1, 1}, fw::Color::white());
    EXPECT_EQ(Draw2D::Items().quads.size(), 1u);
}

// Glyphs drawn ahead (behind the splash) are in the atlas before any text uses them; others are not.
TEST_F(Draw2DTest, PreparedGlyphsAreInTheAtlasBeforeAnyTextUsesThem) {
    fw::Draw2D::ReloadFont();
    auto inked = [] {
        int n = 0;
        const auto& px = fw::Draw2D::FontAtlas()->pixels();
        for (uint8_t a : px) n += a > 200;
        return n;
    };
    ASSERT_TRUE(fw::Draw2D::FontLoaded());
    // The atlas holds only the distance field: one byte a pixel, read as the alpha.
    const auto atlas = fw::Draw2D::FontAtlas();
    EXPECT_TRUE(atlas->desc().alphaOnly);
    EXPECT_EQ(atlas->pixels().size(), static_cast<std::size_t>(atlas->width()) * atlas->height());
    EXPECT_EQ(inked(), 0);
    fw::Draw2D::PrepareGlyphs("W");
    const int one = inked();
    EXPECT_GT(one, 0);
    fw::Draw2D::PrepareGlyphs("W");
    EXPECT_EQ(inked(), one) << "a glyph is drawn once";
    fw::Draw2D::PrepareGlyphs("MW");
    EXPECT_GT(inked(), one);
    fw::Draw2D::ReloadFont();
}
