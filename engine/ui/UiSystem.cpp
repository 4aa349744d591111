/*
 * Drawing and pointer hits share one walk, ForEachGraphic, which hands each enabled graphic its
 * frame, its combined fade and whether groups let it take the pointer. Draw paints in that order,
 * so the last graphic visited lies on top and the raycasts favour the latest hit. FollowLanguage
 * stands apart: it rewrites the label texts once the language generation has changed.
 */
#include "engine/ui/UiSystem.h"

#include "engine/platform/Lang.h"
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace fw {
namespace {

// Depth first, parent before children. Alpha and blocks travel by value, so a group changes its
// own subtree and leaves its siblings alone.
struct Walk {
    const std::function<void(const UiGraphicVisit&)>& visit;
    Canvas* canvas;

    void Node(GameObject& g, const RectFrame& parent, float alpha, bool blocks, bool root) {
        // An inactive object ends the descent, so its whole subtree is skipped.
        if (!g.activeSelf()) return;
        RectFrame f = parent;
        // The root carries the Canvas itself and arrives with its frame already worked out, so it
        // must skip both steps. An object without a RectTransform passes its parent's frame on.
        if (!root) {
            if (g.GetComponent<Canvas>()) return;  // a nested canvas draws itself
            if (auto* rt = g.GetComponent<RectTransform>(); rt) f = rt->FrameIn(parent);
        }
        // Groups get a pass of their own before any graphic is visited, so a graphic listed ahead
        // of the group on the same object is faded too. Nested alphas multiply: 0.5 inside 0.5
        // gives 0.25.
        for (auto& c : g.components())
            if (auto* grp = dynamic_cast<CanvasGroup*>(c.get()); grp && grp->enabled()) {
                alpha *= grp->alpha;
                blocks = blocks && grp->blocksRaycasts;
            }
        for (auto& c : g.components()) {
            if (!c->enabled()) continue;
            if (auto* gr = dynamic_cast<Graphic*>(c.get()))
                visit(UiGraphicVisit{&g, gr, canvas, f, alpha, blocks});
        }
        for (Transform* ch : g.transform().children()) Node(ch->gameObject(), f, alpha, blocks, false);
    }
};

}  // namespace

void UiSystem::ForEachGraphic(const std::function<void(const UiGraphicVisit&)>& visit) const {
    for (Canvas* canvas : Canvas::InWorld(world_)) {
        GameObject& root = canvas->gameObject();
        if (!root.activeInHierarchy()) continue;
        // Canvas groups above a canvas still fade and lock it.
        float alpha = 1.0f;
        bool blocks = true;
        // Starts at the parent because Node applies the groups on the canvas object itself;
        // starting at the root would count them twice.
        for (Transform* t = root.transform().parent(); t; t = t->parent())
            for (auto* grp : t->gameObject().GetComponents<CanvasGroup>())
                if (grp->enabled()) {
                    alpha *= grp->alpha;
                    blocks = blocks && grp->blocksRaycasts;
                }
        Walk{visit, canvas}.Node(root, canvas->RootFrame(), alpha, blocks, true);
    }
}

// Records the language in force now, so FollowLanguage does nothing until the generation moves on.
UiSystem::UiSystem(World& world)
    : world_(world), langGeneration_(lang::Generation()), langCode_(lang::Current()) {}

void UiSystem::FollowLanguage() {
    if (langGeneration_ == lang::Generation()) return;
    // The old code is copied before it is overwritten, because the shown text can be traced to its
    // key only in the language it was written in. Texts without a key stay as they are.
    const std::string from = langCode_;
    langGeneration_ = lang::Generation();
    langCode_ = lang::Current();
    for (GameObject* o : world_.AllObjects())
        for (Text* t : o->GetComponents<Text>())
            if (auto key = lang::KeyOf(t->text, from)) t->text = lang::Text(*key);
}

void UiSystem::Draw() const {
    ForEachGraphic([](const UiGraphicVisit& v) { v.graphic->DrawGraphic(v.frame, v.groupAlpha); });
}

std::vector<UiRaycastHit> UiSystem::RaycastAll(Vector2 screen) const {
    std::vector<UiRaycastHit> hits;
    ForEachGraphic([&](const UiGraphicVisit& v) {
        if (v.graphic->raycastTarget && v.blocksRaycasts && v.frame.screenRect().Contains(screen))
            hits.push_back({v.object, v.canvas});
    });
    // Hits were gathered in drawing order, bottom to top, so they are reversed.
    std::vector<UiRaycastHit> topFirst(hits.rbegin(), hits.rend());
    return topFirst;
}

UiRaycastHit UiSystem::Raycast(Vector2 screen) const {
    UiRaycastHit top;
    ForEachGraphic([&](const UiGraphicVisit& v) {
        // Each later hit replaces the earlier one, which leaves the topmost, the same as
        // RaycastAll's first entry. With no hit the default UiRaycastHit is returned.
        if (v.graphic->raycastTarget && v.blocksRaycasts && v.frame.screenRect().Contains(screen))
            top = {v.object, v.canvas};
    });
    return top;
}

}  // namespace fw
