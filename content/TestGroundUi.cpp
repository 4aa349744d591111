/*
 * Puts the test ground's overlay on one canvas: a speed readout that a SpeedPlate component links
 * to the given bicycle, a strip of key help, and touch buttons that are each bound to a keyboard
 * key.
 */
#include "content/TestGroundUi.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/bike/bicycle_code.h"
#include "game/session/SpeedPlate.h"

namespace content {
using fw::Color;
using fw::UiRect;

void BuildTestGroundUi(fw::World& w, bicycle_code& bike) {
    fw::Canvas& canvas = fw::CreateCanvas(w, "TestGroundCanvas");
    canvas.expand = true;  // any screen shape: never narrower or shorter than the 16:9 layout
    fw::Transform& root = canvas.transform();
    auto& plate = fw::CreateImage(w, "SpeedPlate", root, UiRect::At({0, 1}, {20, -75}, {220, 60}),
                                  Color{0.06f, 0.09f, 0.13f, 0.72f});
    auto& speed = fw::CreateText(w, "SpeedText", plate.transform(), UiRect::Stretch(), "0.0 km/h", 30);
    auto& meter = plate.gameObject().AddComponent<SpeedPlate>();
    // The plate holds plain pointers to the bicycle and to its text, so both have to live as long
    // as the plate does.
    meter.bike = &bike;
    meter.text = &speed;
    auto& help =
        fw::CreateText(w, "KeyHelp", root, UiRect::At({0.5f, 1}, {60, -30}, {820, 40}),
                       "Arrows/WASD ride  X rear brake  F/V E/Q lean  Space hop  N flip  M turn  R reset", 18,
                       Color{1, 1, 1, 0.85f});
    // The help line is only for reading, so it must not catch pointer presses meant for what lies
    // under it.
    help.raycastTarget = false;

    fw::TouchControlsDesc touch;
    // These are the keys the help line names for hop, rear brake, flip and reset; change a key in
    // both places.
    touch.buttons = {
        {.name = "HopButton", .key = fw::KeyCode::Space, .label = "Hop", .position = {90, 90}},
        {.name = "BrakeButton", .key = fw::KeyCode::X, .label = "Brake", .position = {220, 90}},
        {.name = "FlipButton", .key = fw::KeyCode::N, .label = "Flip", .position = {90, 220}},
        {.name = "ResetButton", .key = fw::KeyCode::R, .label = "Reset", .position = {220, 220}},
    };
    fw::CreateTouchControls(w, root, touch);
}

}  // namespace content
