#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutCheck.h"

namespace {

// A dial that draws itself, as a heads-up display's gauges and maps do: a plate over its rectangle and a
// needle that may reach past it, or nothing at all when its colour is clear.
class Dial : public fw::Behaviour<Dial>, public fw::Graphic {
public:
    float needle = 0;  // pixels past the rectangle's right edge
    void DrawGraphic(const fw::RectFrame& frame, float groupAlpha) const override {
        const fw::Rect2D r = frame.screenRect();
        const fw::Color c = DrawColor(groupAlpha);
        fw::Draw2D::Rect(r, c);
        fw::Draw2D::Rect({r.x + r.width * 0.5f, r.y + r.height * 0.5f, r.width * 0.5f + needle, 4}, c);
    }
};

class UiLayoutCheckTest : public UiFixture {
public:
    fw::Text& Label(const char* name, float x, float y, float w, float h, const char* text,
                    fw::Transform* parent = nullptr) {
        fw::UiRect r{{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}};
        return fw::CreateText(world, name, parent ? *parent : root(), r, text, 30);
    }
    fw::Button& Press(const char* name, float x, float y, float w, float h, fw::Transform* parent = nullptr) {
        return Box(name, x, y, w, h, parent).gameObject().AddComponent<fw::Button>();
    }
    Dial& Gauge(const char* name, float x, float y, float w, float h, float needle = 0) {
        fw::UiRect r{{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}};
        Dial& d = fw::CreateUiObject(world, name, root(), r).gameObject().AddComponent<Dial>();
        d.needle = needle;
        return d;
    }
    using UiFixture::Box;
    std::vector<std::string> Faults(const std::vector<fw::LayoutExtra>& extras = {}) {
        Frame();
        return fw::FindLayoutFaults(world, extras);
    }
};

}  // namespace

// What may lie on what: a label on its own button, a label or a control on a plate that holds it, plates
// inside plates, and anything under a full-screen dimmer with what is over it.
TEST_F(UiLayoutCheckTest, NestedAndLayeredThingsAreClear) {
    auto& b = Press("Ok", 100, 100, 300, 100);
    Label("OkText", 0, 0, 300, 100, "OK", &b.transform());
    auto& plate = Box("Plate", 600, 100, 500, 300);
    Label("PlateTitle", 620, 300, 460, 60, "Title");
    Press("PlateButton", 650, 120, 200, 80);
    Box("PlateInner", 700, 220, 100, 60);
    (void)plate;
    auto& dim = Box("Dim", 0, 0, 1280, 720);
    dim.color = fw::Color{0, 0, 0, 0.5f};
    Box("Dialog", 100, 100, 1000, 500);  // over everything under the dimmer
    EXPECT_TRUE(Faults().empty()) << Faults().front();
}

// The faults, each on its own small screen.
TEST_F(UiLayoutCheckTest, OverlapsAndEdgesAreFaults) {
    struct Case {
        const char* what;
        std::function<void(UiLayoutCheckTest&)> build;
        std::vector<fw::LayoutExtra> extras;
        const char* fault;
    } cases[] = {
        {"two labels",
         [](UiLayoutCheckTest& t) {
             t.Label("Distance", 100, 100, 200, 50, "DISTANCE");
             t.Label("Time", 180, 100, 200, 50, "TIME");
         },
         {},
         "Distance overlaps Time"},
        {"a label too long for its rectangle runs into the next (even at its smallest fitted size)",
         [](UiLayoutCheckTest& t) {
             t.Label("Long", 300, 100, 60, 50, "5200 metres to go to the finish").wrap = false;
             t.Label("Next", 400, 100, 100, 50, "0:06");
         },
         {},
         "Long overlaps Next"},
        {"two buttons",
         [](UiLayoutCheckTest& t) {
             t.Press("Buy", 100, 100, 300, 100);
             t.Press("Select", 300, 100, 300, 100);
         },
         {},
         "Buy overlaps Select"},
        {"a plate over half a label",
         [](UiLayoutCheckTest& t) {
             t.Label("Name", 100, 100, 400, 60, "Full Suspension");
             t.Box("Paint", 300, 50, 400, 300);
         },
         {},
         "overlaps Paint"},
        {"off the edge",
         [](UiLayoutCheckTest& t) { t.Press("Edge", 1200, 100, 200, 80); },
         {},
         "Edge runs off the screen"},
        {"a plate over half of a graphic that draws itself",
         [](UiLayoutCheckTest& t) {
             t.Gauge("Map", 0, 400, 230, 230);
             t.Box("Card", 200, 420, 640, 160);
         },
         {},
         "Map overlaps Card by 30 x 160 px"},
        {"what a graphic draws past its rectangle",
         [](UiLayoutCheckTest& t) {
             t.Gauge("Speedo", 100, 100, 200, 200, 60);
             t.Label("Gear", 300, 180, 200, 60, "GEAR 3");
         },
         {},
         "Speedo overlaps Gear"},
        {"a banner over a panel",
         [](UiLayoutCheckTest& t) { t.Box("Box", 300, 100, 700, 480); },
         {{"banner", {980, 470, 300, 250}}},
         "Box overlaps banner"},
    };
    for (const Case& c : cases) {
        world.Clear();
        canvas = &fw::CreateCanvas(world);
        c.build(*this);
        const std::vector<std::string> faults = Faults(c.extras);
        ASSERT_FALSE(faults.empty()) << c.what;
        EXPECT_NE(faults.front().find(c.fault), std::string::npos) << c.what << ": " << faults.front();
    }
}

// A graphic that draws itself counts only where it draws something that shows, and a plate may hold it.
TEST_F(UiLayoutCheckTest, AGraphicThatDrawsItselfCountsWhereItShows) {
    Gauge("Clear", 100, 100, 300, 300).color = fw::Color{1, 1, 1, 0};
    Label("OverClear", 200, 200, 300, 60, "SPEED");
    Box("Plate", 600, 100, 500, 400);
    Gauge("OnPlate", 650, 150, 200, 200);
    const std::vector<std::string> faults = Faults();
    EXPECT_TRUE(faults.empty()) << faults.front();
    // Looking at what the graphics draw adds nothing to the frame's layer.
    const std::size_t drawn = fw::Draw2D::Items().quads.size();
    fw::FindLayoutFaults(world);
    EXPECT_EQ(fw::Draw2D::Items().quads.size(), drawn);
}

// What the page holds its own buttons to: the top layer's drawn things, a self-drawn one by what it draws,
// nothing under a dimmed panel and no full-screen background.
TEST_F(UiLayoutCheckTest, DrawnOnTopIsWhatTheTopLayerShows) {
    Box("Under", 100, 100, 200, 200);
    Box("Dim", 0, 0, 1280, 720).color = fw::Color{0, 0, 0, 0.5f};
    Gauge("Map", 0, 400, 230, 230, 20);
    Label("Title", 400, 600, 400, 60, "PAUSE");
    Frame();
    std::vector<std::string> names;
    fw::Rect2D map;
    for (const fw::LayoutExtra& d : fw::DrawnOnTop(world)) {
        names.push_back(d.name);
        if (d.name == "Map") map = d.rect;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Map", "Title"}));
    EXPECT_EQ(map, (fw::Rect2D{0, 400, 250, 230}));
}

// A button the pointer cannot reach (a lock overlay lies on it) is not a button on screen.
TEST_F(UiLayoutCheckTest, AButtonUnderAnOverlayIsLeftOut) {
    Press("Colour", 100, 100, 80, 80);
    auto& lock = Box("Lock", 100, 100, 80, 80);
    Press("BuyColour", 10, 10, 60, 30, &lock.transform());
    EXPECT_TRUE(Faults().empty()) << Faults().front();
}

// What a finger presses: buttons and the graphics under a pointer handler, not a button's own label, not a
// plate without a handler, not a full-screen background, not what an overlay covers.
TEST_F(UiLayoutCheckTest, PointerTargetsAreWhatAFingerCanPress) {
    Press("Background", 0, 0, 1280, 720);  // full screen, under the rest
    auto& ok = Press("Ok", 100, 100, 300, 100);
    Box("OkLabel", 10, 10, 100, 40, &ok.transform());  // takes the pointer, but inside its button
    Box("Plate", 600, 400, 300, 200);                  // no handler
    Press("Under", 900, 100, 100, 100);
    Box("Cover", 880, 80, 150, 150);  // over "Under"
    Frame();
    std::vector<std::string> names;
    for (const fw::LayoutExtra& t : fw::PointerTargets(world)) names.push_back(t.name);
    EXPECT_EQ(names, std::vector<std::string>{"Ok"});
}

// Each target at least the size in points (pixels over the ratio), and no two overlapping.
TEST_F(UiLayoutCheckTest, TargetFaultsAreSizeInPointsAndOverlap) {
    struct Case {
        const char* what;
        std::vector<fw::LayoutExtra> targets;
        float ratio;
        std::vector<std::string> faults;
    } cases[] = {
        {"large enough at ratio 1", {{"A", {0, 0, 44, 44}}}, 1, {}},
        {"the same pixels at ratio 2", {{"A", {0, 0, 44, 44}}}, 2, {"A is 22 x 22 points, under 44"}},
        {"too low, wide enough", {{"A", {0, 0, 200, 100}}}, 2.625f, {"A is 76 x 38 points, under 44"}},
        {"two overlapping",
         {{"A", {0, 0, 100, 100}}, {"B", {90, 0, 100, 100}}},
         1,
         {"A overlaps B by 10 x 100 px"}},
        {"touching edges", {{"A", {0, 0, 100, 100}}, {"B", {100, 0, 100, 100}}}, 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::FindTargetFaults(c.targets, 44, c.ratio), c.faults) << c.what;
}
