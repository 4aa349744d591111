/*
 * Rectangles are gathered from UiSystem's walk over the visible graphics and then compared in
 * pairs to produce one line of text per fault. PointerTargets gathers what can be pressed, and its
 * result is meant for FindTargetFaults. DrawnBlocks gathers what is drawn, and feeds both
 * DrawnOnTop and FindLayoutFaults. Both gatherers lean on the order of the walk, in which a parent
 * comes before its children and later graphics lie over earlier ones. Nothing is kept between
 * calls.
 */
#include "engine/ui/UiLayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace fw {
namespace {

// Half a pixel either way is rounding, not a fault.
constexpr float kSlack = 0.5f;

// The kind decides what an overlap means: Text and Button clash with each other on any overlap, a
// Box may hold or lie inside the other, and an Extra clashes with whatever it overlaps.
enum class Kind { Text, Button, Box, Extra };

// The object is null for a caller's extra rectangle. The layer counts the pointer-taking
// full-screen images met before this block, and only blocks of equal layer are compared.
struct Block {
    std::string name;
    Rect2D rect;
    Kind kind;
    const GameObject* object = nullptr;
    int layer = 0;
};

// Both depths are written even when the result is false, and a negative one is the gap. Spans
// 0..100 and 90..150 give 10; rectangles that merely touch give 0 and do not overlap. Both axes
// must exceed the slack.
bool Overlap(const Rect2D& a, const Rect2D& b, float& dx, float& dy) {
    dx = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    dy = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return dx > kSlack && dy > kSlack;
}

// Each edge of the inner rectangle may stick out by up to kSlack, so equal rectangles hold each
// other.
bool Holds(const Rect2D& outer, const Rect2D& inner) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

// A null object is related to nothing, which keeps extra rectangles in the comparison with every
// block on their layer.
bool Related(const GameObject* a, const GameObject* b) {
    if (!a || !b) return false;
    return a == b || a->transform().IsChildOf(b->transform()) || b->transform().IsChildOf(a->transform());
}

// The button a graphic belongs to (its own object's, or the nearest above it), or nullptr.
const GameObject* ButtonAbove(const GameObject* g) {
    for (const Transform* t = &g->transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Button>()) return &t->gameObject();
    return nullptr;
}

// Whole pixels, written as the scenario runner writes numbers (%.6g).
std::string Px(float v) {
    // Under the default rounding mode a half goes to the even neighbour, so 2.5 is written as 2.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(std::nearbyint(v)));
    return buf;
}

// What a graphic that draws itself (a map, a gauge) covers: the box round every quad it draws that shows,
// cut to its clips. Empty when it draws nothing that shows.
Rect2D SelfDrawnRect(const UiGraphicVisit& v) {
    // The graphic's own DrawGraphic runs inside the capture with the frame and alpha that
    // UiSystem::Draw would pass, so the measured quads follow the real drawing code.
    const Draw2DList drawn = Draw2D::Capture([&] { v.graphic->DrawGraphic(v.frame, v.groupAlpha); });
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const Quad2D& q : drawn.quads) {
        if (q.color.a <= 0.01f) continue;
        Rect2D r = q.rect;
        // A clip index that is negative or past the list leaves the quad uncut.
        if (q.clip >= 0 && static_cast<std::size_t>(q.clip) < drawn.clips.size()) {
            const Rect2D& c = drawn.clips[static_cast<std::size_t>(q.clip)];
            const float cx0 = std::max(r.x, c.x), cy0 = std::max(r.y, c.y);
            // When quad and clip do not meet, this intersection gets a negative width or height,
            // and the size test below drops it.
            r = {cx0, cy0, std::min(r.xMax(), c.xMax()) - cx0, std::min(r.yMax(), c.yMax()) - cy0};
        }
        if (r.width <= 0 || r.height <= 0) continue;
        // The first quad kept sets the box outright. Taking the minimum with the initial zeros
        // would stretch the box to the screen's origin: a lone quad at x 300 must give 300, not 0.
        x0 = any ? std::min(x0, r.x) : r.x;
        y0 = any ? std::min(y0, r.y) : r.y;
        x1 = any ? std::max(x1, r.xMax()) : r.xMax();
        y1 = any ? std::max(y1, r.yMax()) : r.yMax();
        any = true;
    }
    return any ? Rect2D{x0, y0, x1 - x0, y1 - y0} : Rect2D{};
}

// True when the object or one above it answers a finger.
bool Answers(const GameObject& g) {
    // The climb includes the ancestors because a graphic may be only the visible part of a control
    // whose handler sits higher up.
    for (const Transform* t = &g.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (dynamic_cast<const IPointerDownHandler*>(c.get()) ||
                dynamic_cast<const IPointerClickHandler*>(c.get()) ||
                dynamic_cast<const IDragHandler*>(c.get()))
                return true;
    return false;
}

}  // namespace

std::vector<LayoutExtra> PointerTargets(const World& world) {
    std::vector<LayoutExtra> out;
    std::vector<const GameObject*> owners;
    const auto* ui = const_cast<World&>(world).FindSystem<UiSystem>();
    if (!ui) return out;
    const Vector2 screen = Canvas::ScreenSize();
    ui->ForEachGraphic([&](const UiGraphicVisit& v) {
        // The same alpha limit as in DrawnBlocks, so a panel faded below 0.05 counts neither as
        // pressable nor as drawn.
        if (!v.graphic->raycastTarget || !v.blocksRaycasts || v.groupAlpha < 0.05f) return;
        const Rect2D r = v.frame.screenRect();
        if (r.width <= 0 || r.height <= 0 || (r.width >= screen.x - 1 && r.height >= screen.y - 1)) return;
        if (!Answers(*v.object)) return;
        // The walk reaches a parent before its children, so an enclosing target is already in
        // owners when its parts arrive, and they are dropped.
        for (const GameObject* o : owners)
            if (v.object->transform().IsChildOf(o->transform())) return;
        // The topmost hit at the centre may be the object itself, a part of it or something it
        // hangs under. Any other hit means that something covers the target there.
        const GameObject* top = ui->Raycast({r.x + r.width * 0.5f, r.y + r.height * 0.5f}).object;
        if (!top || !Related(top, v.object)) return;
        owners.push_back(v.object);
        out.push_back({v.object->name, r});
    });
    return out;
}

std::vector<std::string> FindTargetFaults(const std::vector<LayoutExtra>& targets, float minPoints,
                                          float pixelRatio) {
    std::vector<std::string> faults;
    // Converts pixels to points; a ratio of zero or less counts as 1. At ratio 2, a target 88 px
    // wide measures 44 points. With a minimum of 44, 87 px (43.5 points) still passes because of
    // the slack, and 86 px fails.
    const float k = pixelRatio > 0 ? 1.0f / pixelRatio : 1.0f;
    for (const LayoutExtra& t : targets)
        if (t.rect.width * k < minPoints - kSlack || t.rect.height * k < minPoints - kSlack)
            faults.push_back(t.name + " is " + Px(t.rect.width * k) + " x " + Px(t.rect.height * k) +
                             " points, under " + Px(minPoints));
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j) {
            // Overlap depths are reported in screen pixels, unlike the sizes above, which are in
            // points.
            float dx = 0, dy = 0;
            if (Overlap(targets[i].rect, targets[j].rect, dx, dy))
                faults.push_back(targets[i].name + " overlaps " + targets[j].name + " by " + Px(dx) + " x " +
                                 Px(dy) + " px");
        }
    return faults;
}

namespace {

// Everything drawn that the check looks at, each on its layer; `layer` ends as the top one.
std::vector<Block> DrawnBlocks(const World& world, int& layer) {
    std::vector<Block> blocks;
    layer = 0;
    const auto* ui = const_cast<World&>(world).FindSystem<UiSystem>();
    if (!ui) return blocks;
    const Vector2 screen = Canvas::ScreenSize();
    ui->ForEachGraphic([&](const UiGraphicVisit& v) {
        if (v.groupAlpha < 0.05f) return;
        const Rect2D r = v.frame.screenRect();
        if (const auto* img = dynamic_cast<const Image*>(v.graphic)) {
            const bool fullScreen = r.width >= screen.x - 1 && r.height >= screen.y - 1;
            if (fullScreen) {
                // Everything visited after this image gets the higher number, since it is drawn
                // over it. The image's colour is not asked, so a fully clear one that takes the
                // pointer starts a layer too. No full-screen image becomes a block itself.
                if (img->raycastTarget && v.blocksRaycasts) ++layer;
                return;
            }
            // The group's fade was tested on entry; this catches an image that is invisible
            // through its own colour or tint.
            if ((img->color * img->tint).a <= 0.01f) return;
            if (v.object->GetComponent<Button>()) {
                // Only a button the pointer could press at its centre counts as one.
                const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
                const GameObject* top = ui->Raycast(c).object;
                // A covered button is dropped entirely rather than kept as a Box, so whatever
                // covers it is not reported as overlapping it.
                if (!top || !Related(top, v.object)) return;
                blocks.push_back({v.object->name, r, Kind::Button, v.object, layer});
            } else {
                blocks.push_back({v.object->name, r, Kind::Box, v.object, layer});
            }
        } else if (const auto* text = dynamic_cast<const Text*>(v.graphic)) {
            const Rect2D drawn = text->DrawnRect(v.frame);
            if (drawn.width <= 0 || drawn.height <= 0 || text->DrawColor(v.groupAlpha).a <= 0.01f) return;
            blocks.push_back({v.object->name, drawn, Kind::Text, v.object, layer});
        } else {
            // The frame may be smaller or larger than what such a graphic paints, so its captured
            // quads are measured instead.
            const Rect2D drawn = SelfDrawnRect(v);
            if (drawn.width <= 0 || drawn.height <= 0) return;
            blocks.push_back({v.object->name, drawn, Kind::Box, v.object, layer});
        }
    });
    return blocks;
}

}  // namespace

std::vector<LayoutExtra> DrawnOnTop(const World& world) {
    int layer = 0;
    std::vector<LayoutExtra> out;
    // The range expression is evaluated once before the first pass, so layer already holds its
    // final value when the blocks are compared with it.
    for (const Block& b : DrawnBlocks(world, layer))
        if (b.layer == layer) out.push_back({b.name, b.rect});
    return out;
}

std::vector<std::string> FindLayoutFaults(const World& world, const std::vector<LayoutExtra>& extras) {
    std::vector<std::string> faults;
    const Vector2 screen = Canvas::ScreenSize();
    const Rect2D whole{0, 0, screen.x, screen.y};

    int layer = 0;
    std::vector<Block> blocks = DrawnBlocks(world, layer);
    // Must follow DrawnBlocks, which sets layer to the top one; the extras are placed there.
    for (const LayoutExtra& e : extras) blocks.push_back({e.name, e.rect, Kind::Extra, nullptr, layer});

    // The screen test takes in the blocks of every layer, also those under a dimmed panel.
    for (const Block& b : blocks)
        if (!Holds(whole, b.rect))
            faults.push_back(b.name + " runs off the screen (" + Px(b.rect.x) + ", " + Px(b.rect.y) + ", " +
                             Px(b.rect.width) + " x " + Px(b.rect.height) + " px on " + Px(screen.x) + " x " +
                             Px(screen.y) + ")");

    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
            const Block& a = blocks[i];
            const Block& b = blocks[j];
            if (a.layer != b.layer || Related(a.object, b.object)) continue;
            // The picture, label and plate of one button lie on it together.
            const GameObject* ba = a.object ? ButtonAbove(a.object) : nullptr;
            // Without the test for null, two blocks that belong to no button would both give
            // nullptr and pass as parts of the same one.
            if (ba && b.object && ba == ButtonAbove(b.object)) continue;
            float dx = 0, dy = 0;
            if (!Overlap(a.rect, b.rect, dx, dy)) continue;
            const bool extra = a.kind == Kind::Extra || b.kind == Kind::Extra;
            const bool box = a.kind == Kind::Box || b.kind == Kind::Box;
            bool fault = true;
            // Two texts or two buttons stay a fault even when one contains the other. With a box
            // spanning 0..200, a label at 10..60 that also fits in height is fine, while one at
            // 180..260 sticks out and is reported with a width of 20.
            if (!extra && box) {
                // A plate may hold a label or a control, or lie inside a larger one.
                fault = !Holds(a.rect, b.rect) && !Holds(b.rect, a.rect);
            }
            if (fault)
                faults.push_back(a.name + " overlaps " + b.name + " by " + Px(dx) + " x " + Px(dy) + " px");
        }
    return faults;
}

}  // namespace fw
