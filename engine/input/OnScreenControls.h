#pragma once
// The on-screen controls of the touch-control package: buttons bound to key codes and sticks bound to axis
// names. The UI's widgets (engine/ui/OnScreenButton.h, OnScreenStick.h) report presses and deflections here;
// the registry combines every control bound to the same key or axis and feeds Input with source kOnScreen.
//
// A key is held while any button bound to it is pressed. An axis takes the largest deflection of the sticks
// bound to it that a finger holds; when none is held the axis is released, so the keyboard answers again.
// Keys fed here become held at the next Input::BeginFrame (like every other source); axes answer at once.

#include <string>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace fw {

class OnScreenControls {
public:
    /// Adds a button bound to a key (released); returns its id (> 0).
    static int AddButton(KeyCode key);
    /// Removes a button, releasing its key if it held it. Unknown ids are ignored.
    static void RemoveButton(int id);
    /// Presses or releases a button.
    static void SetButton(int id, bool pressed);
    /// True while the button is pressed.
    static bool ButtonPressed(int id);

    /// Adds a stick bound to two axis names ("" binds none); returns its id (> 0).
    static int AddStick(std::string horizontalAxis, std::string verticalAxis);
    /// Removes a stick, releasing its axes.
    static void RemoveStick(int id);
    /// A finger holds the stick at this deflection (each component -1..1; larger values are clamped).
    static void SetStick(int id, Vector2 value);
    /// The finger left the stick: it no longer drives its axes.
    static void ReleaseStick(int id);
    /// Current deflection (zero when released).
    static Vector2 StickValue(int id);
    /// True while a finger holds the stick.
    static bool StickHeld(int id);

    /// Whether the on-screen controls are shown: on a touch screen or when forced by the setting.
    static bool Visible();
    /// The `--touch-controls` setting: show the controls even without a touch screen.
    static void SetForceVisible(bool on);
    /// The back end reports whether the device has a touch screen.
    static void SetTouchScreen(bool present);

    /// Releases every key and axis the controls hold and forgets all controls and settings (tests).
    static void Reset();
};

}  // namespace fw
