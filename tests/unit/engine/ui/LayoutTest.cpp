#include <cmath>

#include "UiFixture.h"
#include "engine/ui/RectTransformUtility.h"

using fw::Rect2D;
using fw::Vector2;

namespace {

void ExpectRect(const Rect2D& got, const Rect2D& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

using LayoutTest = UiFixture;

}  // namespace

// Screen rectangles from anchors, pivot, anchored position and size, on screens the canvas scales to.
TEST_F(LayoutTest, WorldRectFromAnchorsPivotAndScreenSize) {
    struct Case {
        const char* what;
        Vector2 screen, anchorMin, anchorMax, pivot, position, size;
        Rect2D pixels;
    } cases[] = {
        {"centred", {1280, 720}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"bottom-right corner",
         {1280, 720},
         {1, 0},
         {1, 0},
         {1, 0},
         {-20, 30},
         {200, 100},
         {1060, 30, 200, 100}},
        {"same at twice the size",
         {2560, 1440},
         {1, 0},
         {1, 0},
         {1, 0},
         {-20, 30},
         {200, 100},
         {2120, 60, 400, 200}},
        {"top-left at half the size",
         {640, 360},
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -10},
         {100, 40},
         {5, 335, 50, 20}},
        {"stretched with a margin on a wide screen",
         {1920, 720},
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -40},
         {20, 20, 1880, 680}},
        {"stretched across, pivot at its bottom",
         {1280, 720},
         {0, .5f},
         {1, .5f},
         {.5f, 0},
         {0, 0},
         {0, 80},
         {0, 360, 1280, 80}},
        {"anchors apart, pivot off centre",
         {1280, 720},
         {.25f, .25f},
         {.75f, .75f},
         {0, 1},
         {10, 0},
         {0, 0},
         {330, 180, 640, 360}},
    };
    for (const Case& c : cases) {
        fw::RenderSystem::screenSize = c.screen;
        auto& rt = fw::CreateUiObject(world, c.what, root(),
                                      {c.anchorMin, c.anchorMax, c.pivot, c.position, c.size});
        ExpectRect(rt.worldRect(), c.pixels, c.what);
    }
}

// Children lay out inside their parent's rectangle; a parent's scale scales them about its pivot; an object
// without a RectTransform passes its parent's rectangle through.
TEST_F(LayoutTest, ChildrenFollowTheParentChain) {
    auto& parent =
        fw::CreateUiObject(world, "Panel", root(), {{.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {400, 200}});
    auto& group = world.CreateObject("Group", &parent.transform());
    auto& child =
        fw::CreateUiObject(world, "Corner", group.transform(), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
    ExpectRect(parent.worldRect(), {640, 360, 400, 200}, "parent");
    ExpectRect(child.worldRect(), {990, 510, 50, 50}, "child");

    parent.transform().SetLocalScale({2, 2, 1});
    ExpectRect(parent.worldRect(), {640, 360, 800, 400}, "scaled parent");
    ExpectRect(child.worldRect(), {1340, 660, 100, 100}, "child of the scaled parent");

    auto& orphan = world.CreateObject("NoCanvas").AddComponent<fw::RectTransform>();
    EXPECT_FALSE(orphan.frame());
    EXPECT_EQ(orphan.worldRect(), (Rect2D{}));
}

TEST_F(LayoutTest, CanvasScaleMatchesHeightWidthOrABlend) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1280, 720}, 1, 1},
        {{1920, 1080}, 1, 1.5f},
        {{2560, 720}, 1, 1},
        {{2560, 720}, 0, 2},
        {{2560, 720}, .5f, std::sqrt(2.0f)},
        {{2560, 360}, .5f, 1},
        {{960, 720}, 1, 1},
        {{960, 720}, 0, .75f},
        {{0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        fw::RenderSystem::screenSize = c.screen;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    fw::RenderSystem::screenSize = {2560, 720};
    canvas->matchWidthOrHeight = 1;
    EXPECT_EQ(canvas->size(), (Vector2{2560, 720}));  // a wider screen gives the UI more room across
}

// Expanding: the whole 1280 x 720 reference fits on every screen shape, so the canvas is never narrower or
// shorter than the layout made for 16:9 (the ad network's banners use the same scale).
TEST_F(LayoutTest, AnExpandingCanvasHoldsTheReferenceOnEveryShape) {
    canvas->expand = true;
    struct Case {
        Vector2 screen;
        float scale;
        Vector2 size;
    } cases[] = {
        {{960, 720}, 0.75f, {1280, 960}},           {{1280, 800}, 1.0f, {1280, 800}},
        {{1280, 720}, 1.0f, {1280, 720}},           {{1560, 720}, 1.0f, {1560, 720}},
        {{1680, 720}, 1.0f, {1680, 720}},           {{2560, 1440}, 2.0f, {1280, 720}},
        {{720, 1280}, 0.5625f, {1280, 2275.5557f}},
    };
    for (const Case& c : cases) {
        fw::RenderSystem::screenSize = c.screen;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas->size().x, c.size.x, 1e-2f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas->size().y, c.size.y, 1e-2f) << c.screen.x << "x" << c.screen.y;
    }
}

// The local point is in the rectangle's own units from its pivot, so dividing by its width and height gives
// fractions of it: with the pivot on the bottom-right corner, x runs -w..0 and y 0..h.
TEST_F(LayoutTest, ScreenPointToLocalPointInRectangle) {
    fw::RenderSystem::screenSize = {2560, 1440};  // 2 pixels per canvas unit
    auto& rt =
        fw::CreateUiObject(world, "bgImgJoyRight", root(), {{1, 0}, {1, 0}, {1, 0}, {-100, 50}, {300, 200}});
    // Pivot at canvas (1180, 50) = pixels (2360, 100).
    struct Case {
        Vector2 screen, local;
    } cases[] = {{{2360, 100}, {0, 0}},
                 {{1760, 100}, {-300, 0}},
                 {{2360, 500}, {0, 200}},
                 {{2060, 300}, {-150, 100}},
                 {{2460, 0}, {50, -50}}};
    for (const Case& c : cases) {
        Vector2 p{99, 99};
        ASSERT_TRUE(fw::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, c.screen, nullptr, p));
        EXPECT_NEAR(p.x, c.local.x, 1e-3f) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(p.y, c.local.y, 1e-3f) << c.screen.x << "," << c.screen.y;
    }
    EXPECT_TRUE(fw::RectTransformUtility::RectangleContainsScreenPoint(rt, {2000, 300}));
    EXPECT_FALSE(fw::RectTransformUtility::RectangleContainsScreenPoint(rt, {2460, 300}));

    // No canvas above, a zero scale, or a point that is not a number: no conversion, the output untouched.
    auto& orphan = world.CreateObject("Loose").AddComponent<fw::RectTransform>();
    Vector2 p{7, 7};
    EXPECT_FALSE(fw::RectTransformUtility::ScreenPointToLocalPointInRectangle(orphan, {1, 1}, nullptr, p));
    EXPECT_FALSE(fw::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {NAN, 1}, nullptr, p));
    rt.transform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(fw::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {1, 1}, nullptr, p));
    EXPECT_EQ(p, (Vector2{7, 7}));
}
