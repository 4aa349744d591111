/*
 * Every rectangle made here passes through CreateUiObject, which creates the game object, puts it
 * on the UI layer and copies the UiRect into its RectTransform. The image and text builders add
 * one component to that object, and CreateButton stacks an image, an optional label and a Button.
 * CreateTouchControls combines the same builders into a stick and round buttons that share one
 * disc picture. DiscTexture keeps weak references by diameter between calls, the one state held
 * here.
 */
#include "engine/ui/UiFactory.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchControlsPanel.h"

namespace fw {

Canvas& CreateCanvas(World& world, std::string name, int sortingOrder) {
    auto& c = world.CreateObject(std::move(name)).AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
}

// The size is written to sizeDelta as it stands, so with UiRect::Stretch, whose anchors span the
// parent, a size of zero means exactly the parent's rectangle.
RectTransform& CreateUiObject(World& world, std::string name, Transform& parent, const UiRect& rect) {
    auto& go = world.CreateObject(std::move(name), &parent);
    go.layer = Layer::kUI;
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rect.anchorMin;
    rt.anchorMax = rect.anchorMax;
    rt.pivot = rect.pivot;
    rt.anchoredPosition = rect.position;
    rt.sizeDelta = rect.size;
    return rt;
}

Image& CreateImage(World& world, std::string name, Transform& parent, const UiRect& rect, Color color,
                   std::shared_ptr<Texture> sprite) {
    auto& img = CreateUiObject(world, std::move(name), parent, rect).gameObject().AddComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return img;
}

Text& CreateText(World& world, std::string name, Transform& parent, const UiRect& rect, std::string text,
                 float fontSize, Color color) {
    auto& t = CreateUiObject(world, std::move(name), parent, rect).gameObject().AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

Button& CreateButton(World& world, std::string name, Transform& parent, const UiRect& rect, std::string label,
                     std::function<void()> onClick, Color background) {
    Image& img = CreateImage(world, std::move(name), parent, rect, background);
    GameObject& go = img.gameObject();
    // The label takes CreateText's default size and colour. Text turns its raycastTarget off when
    // constructed, so a press on the lettering goes to the image below, where the Button sits.
    if (!label.empty()) CreateText(world, "Text", go.transform(), UiRect::Stretch(), std::move(label));
    auto& b = go.AddComponent<Button>();
    b.targetGraphic = &img;
    b.onClick = std::move(onClick);
    return b;
}

// Diameters below 2 are raised to 2 before the lookup, so they share the entry of size 2.
std::shared_ptr<Texture> DiscTexture(int diameter) {
    diameter = std::max(diameter, 2);
    // The sticks and round buttons of one size share one picture while any of them shows it.
    static std::map<int, std::weak_ptr<Texture>> made;
    // For a new diameter, operator[] adds an empty weak_ptr, whose lock() gives null just like an
    // expired one. One path therefore serves both the first request and a rebuild after the last
    // user let go.
    std::weak_ptr<Texture>& kept = made[diameter];
    if (std::shared_ptr<Texture> disc = kept.lock()) return disc;
    std::vector<uint8_t> px(static_cast<std::size_t>(diameter * diameter * 4));
    float r = diameter * 0.5f;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            // Distance is measured from the pixel's centre, hence the 0.5. With diameter 4, r is
            // 2: pixel (1,0) lies 1.58 from the middle and gets alpha 0.42, stored as 107, while
            // the corner (0,0) lies 2.12 away and gets 0.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = Mathf::Clamp01(r - d);  // one pixel of soft edge
            auto* p = &px[static_cast<std::size_t>((y * diameter + x) * 4)];
            // Colour is white even where alpha is 0, so blending neighbouring texels at the rim
            // changes only the alpha and brings in no dark edge.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    std::shared_ptr<Texture> disc =
        Texture::FromPixels(diameter, diameter, std::move(px), TextureDesc{.repeat = false});
    // Only a weak reference stays in the map; the returned shared_ptr is what keeps the texture
    // alive.
    kept = disc;
    return disc;
}

GameObject& CreateTouchControls(World& world, Transform& canvas, const TouchControlsDesc& desc) {
    std::shared_ptr<Texture> disc = DiscTexture(128);
    RectTransform& root = CreateUiObject(world, desc.name, canvas, UiRect::Stretch());
    root.gameObject().AddComponent<TouchControlsPanel>();
    if (desc.stick) {
        Image& base = CreateImage(world, "Stick", root.transform(),
                                  UiRect::At(desc.stickAnchor, {0, 0}, {desc.stickSize, desc.stickSize}),
                                  Color(1, 1, 1, 0.22f), disc);
        // Place the centre at the offset from the corner whatever the anchor.
        auto& rt = *base.gameObject().GetComponent<RectTransform>();
        // UiRect::At put the pivot on the anchor, which would place the stick's corner at the
        // offset. The pivot must move to the middle for the offset to mean the centre.
        rt.pivot = {0.5f, 0.5f};
        // Offsets are given as distances inward from the corner, so they turn negative at the
        // right and top: {210, 210} stays as it is for anchor {0, 0} and becomes (-210, 210) for
        // {1, 0}.
        rt.anchoredPosition = {desc.stickAnchor.x < 0.5f ? desc.stickPosition.x : -desc.stickPosition.x,
                               desc.stickAnchor.y < 0.5f ? desc.stickPosition.y : -desc.stickPosition.y};
        float knobSize = desc.stickSize * 0.42f;
        Image& knob =
            CreateImage(world, "Knob", base.gameObject().transform(),
                        UiRect::At({0.5f, 0.5f}, {0, 0}, {knobSize, knobSize}), Color(1, 1, 1, 0.6f), disc);
        // The knob lies over the base and would catch the press, but OnScreenStick sits on the
        // base.
        knob.raycastTarget = false;
        auto& stick = base.gameObject().AddComponent<OnScreenStick>();
        stick.horizontalAxis = desc.horizontalAxis;
        stick.verticalAxis = desc.verticalAxis;
        stick.knob = knob.gameObject().GetComponent<RectTransform>();
        // The knob's rim meets the base's rim at full travel: a stick of 280 has a knob of 117.6
        // and a range of 81.2.
        stick.movementRange = (desc.stickSize - knobSize) * 0.5f;
    }
    for (const TouchButtonDesc& b : desc.buttons) {
        Vector2 centre{b.anchor.x < 0.5f ? b.position.x : -b.position.x,
                       b.anchor.y < 0.5f ? b.position.y : -b.position.y};
        // Filled in field by field because UiRect::At would tie the pivot to the anchor; here the
        // pivot is the button's middle, with the same inward sign rule as the stick.
        UiRect r{b.anchor, b.anchor, {0.5f, 0.5f}, centre, {b.size, b.size}};
        Image& img = CreateImage(world, b.name, root.transform(), r, Color(1, 1, 1, 0.3f), disc);
        if (!b.label.empty())
            CreateText(world, "Text", img.gameObject().transform(), UiRect::Stretch(), b.label,
                       b.size * 0.3f);
        img.gameObject().AddComponent<OnScreenButton>().key = b.key;
    }
    return root.gameObject();
}

}  // namespace fw
