#pragma once
// Shorthands for scene builders that lay out UI in code: canvases, rectangles, images, texts, buttons and
// the on-screen touch controls.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace fw {

class Button;
class Canvas;
class Image;
class RectTransform;
class Text;

/// Where a new UI rectangle goes (the fields of RectTransform, canvas units).
struct UiRect {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;
    Vector2 size{100, 100};
    /// Anchors at a point of the parent (0..1 each) with the pivot on the same point.
    static UiRect At(Vector2 anchor, Vector2 position, Vector2 size) {
        return UiRect{anchor, anchor, anchor, position, size};
    }
    /// Fills the parent.
    static UiRect Stretch() { return UiRect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
};

/// A root object with a Canvas (1280x720 reference, matched by height).
Canvas& CreateCanvas(World& world, std::string name = "Canvas", int sortingOrder = 0);
/// An object with a RectTransform under parent.
RectTransform& CreateUiObject(World& world, std::string name, Transform& parent, const UiRect& rect = {});
/// An image (plain colour, or a picture when sprite is set).
Image& CreateImage(World& world, std::string name, Transform& parent, const UiRect& rect, Color color,
                   std::shared_ptr<Texture> sprite = nullptr);
/// A text.
Text& CreateText(World& world, std::string name, Transform& parent, const UiRect& rect, std::string text,
                 float fontSize = 28.0f, Color color = Color::white());
/// A button with a background image and a centred label child named "Text" (no label when empty).
Button& CreateButton(World& world, std::string name, Transform& parent, const UiRect& rect, std::string label,
                     std::function<void()> onClick = {}, Color background = Color::FromHex(0x2E6FD8));

/// A round picture: a white disc with a soft rim on transparent ground, diameter in pixels.
std::shared_ptr<Texture> DiscTexture(int diameter = 128);

/// One on-screen button of the touch controls.
struct TouchButtonDesc {
    std::string name;  ///< object name
    KeyCode key = KeyCode::None;
    std::string label;
    Vector2 anchor{1, 0};  ///< corner of the screen it is placed from
    Vector2 position;      ///< offset of its centre from that corner, canvas units
    float size = 110.0f;   ///< diameter, canvas units
};

/// The on-screen touch controls: one stick and a set of buttons.
struct TouchControlsDesc {
    std::string name = "TouchControls";
    bool stick = true;
    Vector2 stickAnchor{0, 0};
    Vector2 stickPosition{210, 210};  ///< centre offset from the anchor corner, canvas units
    float stickSize = 280.0f;         ///< diameter, canvas units
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::vector<TouchButtonDesc> buttons;
};

/// Builds the touch controls under a canvas: a root named desc.name carrying TouchControlsPanel (so they show
/// only on touch screens or with the setting), an OnScreenStick named "Stick" with its knob "Knob", and one
/// OnScreenButton per button desc.
GameObject& CreateTouchControls(World& world, Transform& canvas, const TouchControlsDesc& desc);

}  // namespace fw
