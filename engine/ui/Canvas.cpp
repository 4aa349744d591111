/*
 * Fits the UI to the drawable, keeps the enabled canvases in order and provides the systems they
 * need. Scale and size are computed from the current screen size on each call, so a resize needs
 * no notification. OnEnable and OnDisable maintain one list shared by all worlds, which InWorld
 * filters and sorts.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace fw {
namespace {

// Holds plain pointers without owning them; OnDisable has to take a canvas out before it goes
// away.
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> list;
    return list;
}
uint64_t g_enableSeq = 0;

}  // namespace

float Canvas::scaleFactor() const {
    Vector2 screen = ScreenSize();
    // Keeps the divisions and logarithms below defined, and gives size() a divisor that is not
    // zero.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    // A 1024 x 768 screen with a 1280 x 720 reference gives 0.8 and about 1.07; taking 0.8 makes
    // the canvas 1280 x 960 units.
    if (expand) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    float w = std::log2(screen.x / referenceResolution.x);
    float h = std::log2(screen.y / referenceResolution.y);
    // With ratios 2 and 1 the logarithms are 1 and 0; a match of 0.5 blends them to 0.5, a scale
    // of about 1.41.
    return std::exp2(Mathf::LerpUnclamped(w, h, Mathf::Clamp01(matchWidthOrHeight)));
}

Vector2 Canvas::size() const {
    Vector2 screen = ScreenSize();
    float s = scaleFactor();
    return {std::max(0.0f, screen.x) / s, std::max(0.0f, screen.y) / s};
}

RectFrame Canvas::RootFrame() const {
    float s = scaleFactor();
    Vector2 sz = size();
    return RectFrame{{0, 0}, {s, s}, {0, 0, sz.x, sz.y}};
}

Camera* Canvas::eventCamera() const {
    return renderMode == CanvasRenderMode::ScreenSpaceCamera ? worldCamera : nullptr;
}

void Canvas::RemapReferences(const CloneMap& map) {
    map.Remap(worldCamera);
}

Vector2 Canvas::ScreenSize() {
    return RenderSystem::screenSize;
}

std::vector<Canvas*> Canvas::InWorld(const World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : Enabled())
        if (&c->gameObject().world() == &world) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->enableSeq_ < b->enableSeq_;
    });
    return out;
}

void Canvas::OnEnable() {
    // Enabling again takes a new number, which moves the canvas above others of equal
    // sortingOrder.
    enableSeq_ = ++g_enableSeq;
    Enabled().push_back(this);
    EnsureServices();
}

void Canvas::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// A canvas kept across a scene load finds the new scene without its UI system; it brings it back here.
void Canvas::Update() {
    EnsureServices();
}

// Runs every frame through Update, so it must change nothing once the services exist.
void Canvas::EnsureServices() {
    World& world = gameObject().world();
    // The renderer takes the 2D layer every frame; a scene of UI alone needs it too.
    world.GetSystem<RenderSystem>();
    world.GetSystem<UiSystem>();
    // The second lookup finds an event system that exists without being current, so no duplicate
    // is created beside it.
    if (!EventSystem::Current(world) && !world.FindObjectOfType<EventSystem>())
        world.CreateObject("EventSystem").AddComponent<EventSystem>();
}

}  // namespace fw
