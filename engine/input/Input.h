#pragma once
// The touch-control input package: keys held / pressed / released this frame by key code, and named axes.
// Back ends (SDL keyboard and game controllers, on-screen buttons and sticks, scripted input for tests) feed
// it through the Feed functions; the app calls BeginFrame once per frame before the scene runs.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

/// What a finger or the mouse did.
enum class PointerPhase { Down, Drag, Up };

/// One pointer event: a finger (id 0, 1, ...) or the mouse (id kMousePointer) at a screen position.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int id = 0;
    Vector2 position;  ///< pixels, x from the left, y from the bottom of the drawable
};
inline constexpr int kMousePointer = -1;

/// Key codes as the game reads them: ASCII for letters (lower case), digits, space and punctuation.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    Mouse0 = 323,
    // A game controller's own buttons, pressed together with the game key each is bound to (Space for A,
    // F for the d-pad's up, ...), so that menus can tell a controller from the keyboard.
    PadA = 330,
    PadB = 331,
    PadX = 332,
    PadY = 333,
    PadUp = 340,
    PadDown = 341,
    PadLeft = 342,
    PadRight = 343,
};

/// A game controller's buttons, by where they sit (A is the bottom face button).
enum class ControllerButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
/// Parses a controller button name as scenarios write it ("A", "B", "Start", "DpadUp", "LeftShoulder", ...);
/// false when unknown.
bool ControllerButtonFromName(std::string_view name, ControllerButton& button);
/// The game key a controller button presses in a ride (A: Space, Start: P, d-pad up: F, ...).
KeyCode ControllerGameKey(ControllerButton b);
/// The controller's own key of a button (PadA, PadUp, ...), KeyCode::None for a button without one.
KeyCode ControllerPadKey(ControllerButton b);
inline constexpr int kKeyCount = 512;

/// Parses a key name as scenarios and bindings write it ("A", "a", "Alpha2", "2", "Space", "Slash",
/// "RightShift", "Up", "Escape", ...); KeyCode::None when unknown.
KeyCode KeyFromName(std::string_view name);
/// Display name of a key code ("A", "Alpha2", "Space", ...).
std::string KeyName(KeyCode k);

class Input {
public:
    /// Held this frame.
    static bool GetKey(KeyCode k);
    /// Went down this frame.
    static bool GetKeyDown(KeyCode k);
    /// Went up this frame.
    static bool GetKeyUp(KeyCode k);
    /// "Horizontal" or "Vertical", -1..1; 0 for an unknown name.
    static float GetAxis(std::string_view name);
    /// Same as GetAxis without ramping: -1, 0 or 1 from keys, or the analogue value.
    static float GetAxisRaw(std::string_view name);

    // ---- back ends ----
    /// A source (keyboard, controller, on-screen button, script) presses or releases a key. Several sources
    /// may hold the same key: it is held while any of them holds it.
    static void FeedKey(KeyCode k, bool down, int source = 0);
    /// A game controller's button goes down or up: it presses its game key and its own pad key.
    static void FeedControllerButton(ControllerButton b, bool down, int source = kController);
    /// An analogue source (stick) sets an axis value -1..1; passes through without ramping. NaN releases it.
    static void FeedAxis(std::string_view name, float value, int source = 0);
    /// A back end (mouse, touch screen, script) reports a pointer event; the UI's event system reads this
    /// frame's events in order.
    static void FeedPointer(const PointerEvent& e);
    /// Pointer events fed since the last BeginFrame, in order.
    static const std::vector<PointerEvent>& PointerEvents();
    /// Called once per frame before the scene: turns this frame's presses into down/up edges and ramps the
    /// axes by dt real seconds.
    static void BeginFrame(float dt);
    /// Releases everything (scene tests, focus loss). Keyboard bindings stay.
    static void Reset();

    /// The source that last pressed a key or pushed an axis past half way (kKeyboard until one has): what the
    /// player holds now, so help can speak of the keyboard, the on-screen controls or a game controller.
    static int LastSource();

    // ---- keyboard bindings ----
    // The keyboard (and a script, which stands for one) presses game keys through bindings: by default every
    // key presses itself. Binding a game key to another key of the keyboard moves it there; the key it used
    // to be on then presses nothing, unless something is bound to it. Controllers and on-screen controls
    // press their game keys directly. GetKey and the axes read game keys; menus read keys as pressed.
    /// The keyboard key that presses `gameKey` from now on (itself to undo). Keys held meanwhile are
    /// released.
    static void BindKeyboard(KeyCode gameKey, KeyCode keyboardKey);
    /// Every key presses itself again.
    static void ResetKeyboardBindings();
    /// The keyboard key that presses `gameKey`.
    static KeyCode KeyboardKeyFor(KeyCode gameKey);
    /// Held this frame as pressed on the devices, before the keyboard bindings (menus read these).
    static bool GetPressedKey(KeyCode k);
    /// Went down this frame as pressed on the devices, before the keyboard bindings.
    static bool GetPressedKeyDown(KeyCode k);

    // ---- catching a key (a settings panel rebinding a key) ----
    /// The first keyboard key that goes down from now on (not the mouse button) is caught instead of pressed;
    /// meanwhile no game key is held (from the next frame) and menus leave the keys alone.
    static void BeginKeyCatch();
    /// Stops catching without a key.
    static void CancelKeyCatch();
    /// True from BeginKeyCatch until the key is taken or the catch cancelled.
    static bool catching();
    /// The caught key, once, which ends the catch; KeyCode::None while none has gone down.
    static KeyCode TakeCaughtKey();

    /// Source ids for FeedKey/FeedAxis.
    static constexpr int kKeyboard = 0, kController = 1, kOnScreen = 2, kScript = 3;
};

}  // namespace fw
