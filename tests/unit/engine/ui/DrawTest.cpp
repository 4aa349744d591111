/*
 * Checks what the UI draws by reading the list of quads that a draw leaves behind: their order,
 * colours and places, and how text is wrapped, aligned, laid out again and shrunk. Most expected
 * values are worked out from the font's own measurements instead of being fixed, so they hold
 * whichever font is loaded. Tests that need glyph quads are skipped without a font, while the
 * order and wrapping tests run either way.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using DrawTest = UiFixture;

// Clears the list first, so the result holds this one draw only. It is returned as a copy and
// stays valid when the next call clears the list again.
std::vector<fw::Quad2D> DrawnQuads(fw::World& world) {
    fw::Draw2D::Clear();
    world.GetSystem<fw::UiSystem>().Draw();
    return fw::Draw2D::Items().quads;
}

}  // namespace

// Parents draw before their children, siblings in order, later canvases on top; canvas groups fade what is
// below them and hidden objects draw nothing.
TEST_F(DrawTest, DrawOrderColoursAndFades) {
    auto& back = Box("Back", 0, 0, 100, 100);
    back.color = fw::Color::red();
    auto& child = Box("Child", 10, 10, 20, 20, &back.gameObject().transform());
    child.color = fw::Color::green();
    auto& later = Box("Later", 200, 0, 50, 50);
    later.color = fw::Color::blue();
    // The canvases are made in the order 1, -1 while the fixture's own lies between them, so a
    // draw in order of creation would fail the checks below.
    auto& top = fw::CreateCanvas(world, "Top", 1);
    fw::CreateImage(world, "Over", top.gameObject().transform(), fw::UiRect::At({0, 0}, {0, 0}, {10, 10}),
                    fw::Color::white());
    auto& under = fw::CreateCanvas(world, "Under", -1);
    fw::CreateImage(world, "Below", under.gameObject().transform(), fw::UiRect::At({0, 0}, {0, 0}, {10, 10}),
                    fw::Color::black());
    Box("Off", 0, 0, 10, 10).gameObject().SetActive(false);

    auto quads = DrawnQuads(world);
    // Six boxes were made; the inactive one adds no quad.
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_EQ(quads[0].color, fw::Color::black());
    EXPECT_EQ(quads[1].color, fw::Color::red());
    EXPECT_EQ(quads[2].color, fw::Color::green());
    EXPECT_EQ(quads[2].rect, (fw::Rect2D{10, 10, 20, 20}));
    EXPECT_EQ(quads[3].color, fw::Color::blue());
    EXPECT_EQ(quads[4].color, fw::Color::white());

    // The group sits on Back but must fade Child as well, while Later, which is beside Back and
    // not below it, keeps its full alpha.
    back.gameObject().AddComponent<fw::CanvasGroup>().alpha = 0.5f;
    child.tint = fw::Color(0.5f, 0.5f, 0.5f, 1.0f);
    quads = DrawnQuads(world);
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.5f);
    // Colour times tint times group alpha: green 1 * 0.5 gives 0.5, and the alpha is 1 * 1 * 0.5.
    EXPECT_EQ(quads[2].color, fw::Color(0, 0.5f, 0, 0.5f));
    EXPECT_FLOAT_EQ(quads[3].color.a, 1.0f);
}

TEST_F(DrawTest, TextWrapsAtBlanksKeepingTheirSpacing) {
    const float size = 20;
    auto width = [&](const char* s) { return fw::Draw2D::MeasureText(s, size).x; };
    using Lines = std::vector<std::string>;
    // The extra 0.5 keeps rounding from pushing "aa bb" over the limit.
    EXPECT_EQ(fw::Text::Layout("aa bb cc", size, width("aa bb") + 0.5f), (Lines{"aa bb", "cc"}));
    // A width of 0 means no limit, so nothing wraps.
    EXPECT_EQ(fw::Text::Layout("aa bb cc", size, 0), (Lines{"aa bb cc"}));
    EXPECT_EQ(fw::Text::Layout("one\ntwo", size, 1000), (Lines{"one", "two"}));
    EXPECT_EQ(fw::Text::Layout("Or  Watch", size, 1000), (Lines{"Or  Watch"}));
    // Only the blank at the break is dropped. The other of the two stays at the end of the first
    // line, although both would have fitted.
    EXPECT_EQ(fw::Text::Layout("Or  Watch", size, width("Or  ")), (Lines{"Or ", "Watch"}));
    // A word wider than the limit is not split; it gets a line to itself and runs over.
    EXPECT_EQ(fw::Text::Layout("unbreakable x", size, width("unb")), (Lines{"unbreakable", "x"}));
}

// Alignment moves the text inside its rectangle by exactly the room that is left.
TEST_F(DrawTest, TextAlignment) {
    if (!fw::Draw2D::FontLoaded())
        GTEST_SKIP() << "no font file on this machine: text is measured, not drawn";
    auto& t = fw::CreateText(world, "MyTotalCoins", root(), fw::UiRect::At({0, 0}, {100, 100}, {400, 200}),
                             "1234", 40);
    // Gives the lower left corner of all the glyph quads. The glyphs have small offsets of their
    // own, but these are the same for every alignment and cancel out in the differences below.
    auto box = [&](fw::TextAnchor a) {
        t.alignment = a;
        auto quads = DrawnQuads(world);
        EXPECT_FALSE(quads.empty());
        float x = 1e9f, y = 1e9f;
        for (const auto& q : quads) x = std::min(x, q.rect.x), y = std::min(y, q.rect.y);
        return fw::Vector2{x, y};
    };
    fw::Vector2 text = fw::Draw2D::MeasureText("1234", 40);
    fw::Vector2 lowerLeft = box(fw::TextAnchor::LowerLeft);
    fw::Vector2 upperRight = box(fw::TextAnchor::UpperRight);
    fw::Vector2 middle = box(fw::TextAnchor::MiddleCenter);
    // From left to right the text moves by the free width, 400 less its own, and from bottom to
    // top by 200 less its height. The middle is half of each.
    EXPECT_NEAR(upperRight.x - lowerLeft.x, 400 - text.x, 0.01f);
    EXPECT_NEAR(upperRight.y - lowerLeft.y, 200 - text.y, 0.01f);
    EXPECT_NEAR(middle.x - lowerLeft.x, (400 - text.x) / 2, 0.01f);
    EXPECT_NEAR(middle.y - lowerLeft.y, (200 - text.y) / 2, 0.01f);
}

// A label keeps its layout between frames; a new text, size or width gives a new one.
TEST_F(DrawTest, ALabelIsLaidOutAgainWhenItsTextSizeOrWidthChanges) {
    if (!fw::Draw2D::FontLoaded())
        GTEST_SKIP() << "no font file on this machine: text is measured, not drawn";
    auto& t = fw::CreateText(world, "MyTotalCoins", root(), fw::UiRect::At({0, 0}, {100, 100}, {400, 200}),
                             "aa bb", 40);
    t.alignment = fw::TextAnchor::LowerLeft;
    // Returns the number of glyph quads and of different y values among them. The second number
    // follows the number of lines but need not equal it, because letters of one line may start at
    // different heights; so the checks only compare it.
    auto lines = [&] {
        auto quads = DrawnQuads(world);
        std::vector<float> ys;
        for (const auto& q : quads)
            if (std::find(ys.begin(), ys.end(), q.rect.y) == ys.end()) ys.push_back(q.rect.y);
        return std::make_pair(quads.size(), ys.size());
    };
    const auto first = lines();
    // The second draw can use the kept layout and must give the same result as the first, which
    // had to make it.
    EXPECT_EQ(lines(), first) << "the same label draws the same glyphs every frame";
    // Blanks draw no quad, so "aa bb" gives four and "aa bb cc" six.
    EXPECT_EQ(first.first, 4u);
    t.text = "aa bb cc";
    EXPECT_EQ(lines().first, 6u);
    // Narrower than "aa bb": the words wrap onto lines of their own.
    t.gameObject().GetComponent<fw::RectTransform>()->sizeDelta = {fw::Draw2D::MeasureText("aa b", 40).x,
                                                                   200};
    EXPECT_GE(lines().second, 2u);
    const std::size_t narrow = lines().second;
    // The rectangle stays as it is while the letters become half as wide, so "aa bb", too wide
    // before, fits on one line again.
    t.fontSize = 20;
    EXPECT_LT(lines().second, narrow) << "smaller letters fit more on a line";
}

// The one rule for a text too large for its rectangle: wrap, then shrink while a line runs more than 4 % wide
// or the wrapped lines stand taller than the rectangle, never below kMinFit of the size; a single line may
// stand taller than its rectangle.
TEST_F(DrawTest, TextTooLargeForItsRectangleShrinksByOneRule) {
    if (!fw::Draw2D::FontLoaded())
        GTEST_SKIP() << "no font file on this machine: text is measured, not drawn";
    const float size = 40;
    // Measures at 40 unless told otherwise; the checks on the shrunk text pass the fitted size.
    auto width = [&](const char* s, float at = 40) { return fw::Draw2D::MeasureText(s, at).x; };
    const float line = fw::Draw2D::LineHeight(size);
    struct Case {
        const char* what;
        const char* text;
        float w, h;
        bool shrinks;
    };
    // Each rectangle is made from measured widths so that it lies clearly on one side of a limit:
    // a width divided by 1.03 is inside the 4 % and one divided by 1.10 is outside. Six short
    // words at the width of two make three lines, one more than a height of two lines can hold.
    const Case cases[] = {
        {"fits", "aa bb", width("aa bb") + 2, line, false},
        {"a word 3 % too wide keeps its size", "unbreakable", width("unbreakable") / 1.03f, line, false},
        {"a word 10 % too wide shrinks", "unbreakable", width("unbreakable") / 1.10f, line, true},
        {"one line taller than its rectangle keeps its size", "aa bb", width("aa bb") + 2, line * 0.6f,
         false},
        {"wrapped lines taller than the rectangle shrink", "aa bb cc dd ee ff", width("aa bb") + 2, line * 2,
         true},
        {"a word far too wide stops at the smallest size", "unbreakable", width("unbreakable") / 4, line,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needs no world: the fitted size comes from the text, the rectangle and the wanted size.
        fw::Text t;
        t.text = c.text;
        const fw::Rect2D rect{0, 0, c.w, c.h};
        const float fitted = t.FittedSize(rect, size);
        if (!c.shrinks) {
            // Compared exactly, because a text that need not shrink must get its size back
            // unchanged.
            EXPECT_EQ(fitted, size);
            continue;
        }
        EXPECT_LT(fitted, size);
        // The small allowance is for rounding when the size stops at the lower limit.
        EXPECT_GE(fitted, size * fw::Text::kMinFit - 1e-3f);
        // Wrapped again at the fitted size, since smaller letters may break into fewer lines than
        // the wanted size did.
        const auto lines = fw::Text::Layout(c.text, fitted, c.w);
        float widest = 0;
        for (const std::string& l : lines) widest = std::max(widest, width(l.c_str(), fitted));
        // Only a size above the lower limit has to fit. At the limit the text may still run over,
        // as the word four times too wide is there to show.
        if (fitted > size * fw::Text::kMinFit + 1e-3f) {
            EXPECT_LE(widest, c.w * fw::Text::kWidthSlack + 0.5f);
            // Height counts for wrapped text only; a single line may be taller than its rectangle.
            if (lines.size() > 1) {
                EXPECT_LE(fw::Draw2D::LineHeight(fitted) * static_cast<float>(lines.size()), c.h + 0.5f);
            }
        }
    }
}
