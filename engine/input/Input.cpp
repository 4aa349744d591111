/*
 * Collects key, button, stick and pointer events from several sources and turns them into a
 * picture of the input that holds still for one frame. Feed calls note what is held or was tapped
 * since the last frame; BeginFrame then latches the keys, keeps the previous latch for edge tests,
 * ramps the digital axes and hands over the pointer events. Key presses are recorded twice, as the
 * devices sent them and as game keys after the keyboard bindings. Stick values skip the latch and
 * are read as last fed. All of it lives in process-wide statics without locking, so feeds,
 * BeginFrame and queries have to be serialised by the callers.
 */
#include "engine/input/Input.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace fw {
namespace {

// Source numbers run from 0 to 3. Each one is a bit in the uint8_t held masks and an index into
// AxisState::analogue, so the masks have room for at most 8 sources.
constexpr int kSources = 4;
constexpr float kRampPerSecond = 3.0f;  // digital keys move an axis 3 units a second

// One axis with its two inputs kept apart: Ramp changes value, FeedAxis changes analogue, and the
// getters choose between them at query time.
struct AxisState {
    float value = 0.0f;                      // ramped value from digital keys
    std::array<float, kSources> analogue{};  // stick values; NaN = not held
    AxisState() { analogue.fill(NAN); }
};

// Game keys pressed by each keyboard key (identity unless rebound); kept apart from State so that Reset
// leaves the player's bindings alone.
struct Bindings {
    std::array<KeyCode, kKeyCount> keyOf{};    // game key -> the keyboard key that presses it
    std::array<KeyCode, kKeyCount> pressed{};  // keyboard key -> the game key it presses (None: nothing)
    Bindings() { Reset(); }
    void Reset() {
        for (int i = 0; i < kKeyCount; ++i) keyOf[static_cast<std::size_t>(i)] = static_cast<KeyCode>(i);
        Rebuild();
    }
    // Derives pressed from keyOf, and has to run after every change to keyOf. With game key Space
    // moved to J, the first pass leaves Space pressing nothing and J pressing J; the second makes
    // J press Space. The passes can't be merged, because a later identity entry would overwrite a
    // move already written. If two moved game keys share a keyboard key, the one with the higher
    // code wins.
    void Rebuild() {
        // A key presses itself unless its game key moved away; a game key moved onto it wins.
        for (int i = 0; i < kKeyCount; ++i)
            pressed[static_cast<std::size_t>(i)] =
                keyOf[static_cast<std::size_t>(i)] == static_cast<KeyCode>(i) ? static_cast<KeyCode>(i)
                                                                              : KeyCode::None;
        for (int g = 0; g < kKeyCount; ++g) {
            const KeyCode k = keyOf[static_cast<std::size_t>(g)];
            if (k != static_cast<KeyCode>(g)) pressed[static_cast<std::size_t>(k)] = static_cast<KeyCode>(g);
        }
    }
};
Bindings& B() {
    static Bindings b;
    return b;
}

// The feeds write held, devHeld and the two pressedSince arrays; BeginFrame derives now, before
// and their dev twins from them. Queries read only the derived arrays, so a key's answer can't
// change in the middle of a frame.
struct State {
    std::array<uint8_t, kKeyCount> held{};       // bit per source, game keys
    std::array<bool, kKeyCount> now{};           // held this frame
    std::array<bool, kKeyCount> before{};        // held last frame
    std::array<bool, kKeyCount> pressedSince{};  // went down (and maybe up) since the last frame
    std::array<uint8_t, kKeyCount> devHeld{};    // bit per source, keys as pressed on the devices
    std::array<bool, kKeyCount> devNow{}, devBefore{}, devPressedSince{};
    // While set, BeginFrame reports every game key as up; the dev arrays carry on as usual.
    bool catching = false;
    KeyCode caught = KeyCode::None;
    AxisState horizontal, vertical;
    std::vector<PointerEvent> pendingPointers;  // fed since the last BeginFrame
    std::vector<PointerEvent> framePointers;    // this frame's
};
State& S() {
    static State s;
    return s;
}

// Guards every array index that comes from a caller. Code 0 is refused as well as codes outside
// the arrays.
bool Valid(KeyCode k) {
    return static_cast<int>(k) > 0 && static_cast<int>(k) < kKeyCount;
}
int Idx(KeyCode k) {
    return static_cast<int>(k);
}

// Names are case-sensitive. For an unknown name the getters return 0 and FeedAxis does nothing.
AxisState* Axis(std::string_view name) {
    if (name == "Horizontal") return &S().horizontal;
    if (name == "Vertical") return &S().vertical;
    return nullptr;
}

// Digital direction of an axis from the keyboard-like keys (arrows and WASD).
float DigitalDir(std::string_view name) {
    // Reads the latched keys, so the result is that of the last BeginFrame. Opposite keys cancel
    // to 0, while an arrow and its letter together still give 1. Any name other than Horizontal is
    // taken as vertical, so callers check the name first.
    auto held = [](KeyCode k) { return S().now[Idx(k)]; };
    float d = 0.0f;
    if (name == "Horizontal") {
        if (held(KeyCode::RightArrow) || held(KeyCode::D)) d += 1.0f;
        if (held(KeyCode::LeftArrow) || held(KeyCode::A)) d -= 1.0f;
    } else {
        if (held(KeyCode::UpArrow) || held(KeyCode::W)) d += 1.0f;
        if (held(KeyCode::DownArrow) || held(KeyCode::S)) d -= 1.0f;
    }
    return d;
}

float Analogue(const AxisState& a) {
    // The analogue source with the largest deflection wins.
    float best = NAN;
    // Compares sizes but keeps the sign: 0.3 and -0.8 give -0.8. On a tie the lower source number
    // stays. NaN comes back when no source has a value, and callers must test for it.
    for (float v : a.analogue)
        if (!std::isnan(v) && (std::isnan(best) || std::fabs(v) > std::fabs(best))) best = v;
    return best;
}

// Moves the value towards dir, or back to 0 at the same rate when no key is held. With dt 0.02 a
// step is 0.06, so a full swing from 0 to 1 takes about a third of a second. Going from 0.5 to dir
// -1, the value drops to 0 first and ends this step at -0.06.
void Ramp(AxisState& a, float dir, float dt) {
    if (dir != 0.0f) {
        if (a.value * dir < 0.0f) a.value = 0.0f;  // reversed: snap to 0, then ramp the new way
        a.value = Mathf::MoveTowards(a.value, dir, kRampPerSecond * dt);
    } else {
        a.value = Mathf::MoveTowards(a.value, 0.0f, kRampPerSecond * dt);
    }
}

}  // namespace

bool Input::GetKey(KeyCode k) {
    return Valid(k) && S().now[Idx(k)];
}
bool Input::GetKeyDown(KeyCode k) {
    // True for the one frame in which the latch changes from up to down; GetKeyUp is the mirror
    // image.
    return Valid(k) && S().now[Idx(k)] && !S().before[Idx(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return Valid(k) && !S().now[Idx(k)] && S().before[Idx(k)];
}
// Asks for the key as pressed on the device, before any binding, and also answers during a key
// catch, when GetKey reports false.
bool Input::GetPressedKey(KeyCode k) {
    return Valid(k) && S().devNow[Idx(k)];
}
bool Input::GetPressedKeyDown(KeyCode k) {
    return Valid(k) && S().devNow[Idx(k)] && !S().devBefore[Idx(k)];
}

float Input::GetAxis(std::string_view name) {
    AxisState* a = Axis(name);
    if (!a) return 0.0f;
    float an = Analogue(*a);
    // The stick wins only when it is deflected further than the ramped keys: against a ramp of
    // 0.4, a stick at -0.7 gives -0.7 and one at 0.3 gives 0.4. The clamp is needed because
    // FeedAxis stores values as they come.
    if (!std::isnan(an) && std::fabs(an) > std::fabs(a->value)) return Mathf::Clamp(an, -1.0f, 1.0f);
    return a->value;
}

float Input::GetAxisRaw(std::string_view name) {
    AxisState* a = Axis(name);
    if (!a) return 0.0f;
    float an = Analogue(*a);
    float d = DigitalDir(name);
    // Compares with the unramped key direction, so a held key, already at 1 or -1, beats any stick
    // within the normal range.
    if (!std::isnan(an) && std::fabs(an) > std::fabs(d)) return Mathf::Clamp(an, -1.0f, 1.0f);
    return d;
}

namespace {
// Kept outside State, so Input::Reset doesn't change it.
int lastSource = Input::kKeyboard;

// Updates one key in either the game or the device arrays. A key counts as held until every source
// has let go: sources 0 and 2 give mask 5, and releasing source 0 leaves 4. The since flag is set
// only when nobody held the key before, so repeated down events don't renew it. Releasing leaves
// the flag alone, which lets BeginFrame still see a short tap.
void Press(std::array<uint8_t, kKeyCount>& held, std::array<bool, kKeyCount>& since, int k, int source,
           bool down) {
    const uint8_t bit = static_cast<uint8_t>(1u << source);
    auto& h = held[static_cast<std::size_t>(k)];
    if (down) {
        if (!h) since[static_cast<std::size_t>(k)] = true;
        h |= bit;
    } else {
        h &= static_cast<uint8_t>(~bit);
    }
}
// Sources whose keys go through the keyboard bindings and can be caught for rebinding; the others
// press their game keys directly.
bool Typed(int source) {
    return source == Input::kKeyboard || source == Input::kScript;
}
}  // namespace

int Input::LastSource() {
    return lastSource;
}

void Input::FeedKey(KeyCode k, bool down, int source) {
    if (!Valid(k) || source < 0 || source >= kSources) return;
    // Releases don't count, so letting go of a key on one device doesn't take over from the device
    // used since.
    if (down) lastSource = source;
    State& s = S();
    // Recorded before bindings and catching, so the device arrays see the key even when it is
    // caught or presses no game key.
    Press(s.devHeld, s.devPressedSince, Idx(k), source, down);
    KeyCode game = k;
    // Mouse0 is never translated or caught, so it keeps its meaning whatever the bindings are.
    if (Typed(source) && k != KeyCode::Mouse0) {
        game = B().pressed[static_cast<std::size_t>(Idx(k))];
        // Comes before the check of the game key, so a keyboard key that currently presses nothing
        // can still be caught. Only the first key down is taken.
        if (down && s.catching && s.caught == KeyCode::None) {
            s.caught = k;
            return;  // caught, not pressed
        }
    }
    if (!Valid(game)) return;
    Press(s.held, s.pressedSince, Idx(game), source, down);
}

void Input::BindKeyboard(KeyCode gameKey, KeyCode keyboardKey) {
    if (!Valid(gameKey) || !Valid(keyboardKey)) return;
    B().keyOf[static_cast<std::size_t>(Idx(gameKey))] = keyboardKey;
    B().Rebuild();
    // A key held now would be released as another game key: let go of what the keyboard holds.
    State& s = S();
    // Only the keyboard and script bits are cleared, so a game key held by another source stays
    // held. The device arrays need no change because bindings don't affect them.
    for (auto& h : s.held) h &= static_cast<uint8_t>(~((1u << kKeyboard) | (1u << kScript)));
}

void Input::ResetKeyboardBindings() {
    B().Reset();
    State& s = S();
    for (auto& h : s.held) h &= static_cast<uint8_t>(~((1u << kKeyboard) | (1u << kScript)));
}

KeyCode Input::KeyboardKeyFor(KeyCode gameKey) {
    return Valid(gameKey) ? B().keyOf[static_cast<std::size_t>(Idx(gameKey))] : KeyCode::None;
}

// Starts waiting for a key to rebind. Callers poll TakeCaughtKey until it returns a key, or give
// up with CancelKeyCatch. Starting again discards a caught key that wasn't taken.
void Input::BeginKeyCatch() {
    State& s = S();
    // Only a key that goes down from now on: the press that asked for the catch is already down.
    s.catching = true;
    s.caught = KeyCode::None;
}

void Input::CancelKeyCatch() {
    S().catching = false;
    S().caught = KeyCode::None;
}

bool Input::catching() {
    return S().catching;
}

// Returns None and leaves the catch running while no key has come. Once one has, it is handed out
// a single time and the catch ends, so game keys work again from the next BeginFrame.
KeyCode Input::TakeCaughtKey() {
    State& s = S();
    if (!s.catching || s.caught == KeyCode::None) return KeyCode::None;
    const KeyCode k = s.caught;
    s.catching = false;
    s.caught = KeyCode::None;
    return k;
}

// One button can press two keys: A presses both Space and PadA, so code can ask for the shared
// game key or for the button itself. Press and release take the same path, which keeps the two in
// step.
void Input::FeedControllerButton(ControllerButton b, bool down, int source) {
    FeedKey(ControllerGameKey(b), down, source);
    if (KeyCode pad = ControllerPadKey(b); pad != KeyCode::None) FeedKey(pad, down, source);
}

KeyCode ControllerGameKey(ControllerButton b) {
    switch (b) {
        case ControllerButton::A:
            return KeyCode::Space;  // bunny hop
        case ControllerButton::B:
            return KeyCode::N;  // back flip
        case ControllerButton::X:
            return KeyCode::B;  // hop and shift right
        case ControllerButton::Y:
            return KeyCode::M;  // half turn
        case ControllerButton::LeftShoulder:
            return KeyCode::Slash;  // crash protection
        case ControllerButton::RightShoulder:
            return KeyCode::C;  // reverse
        case ControllerButton::Back:
            return KeyCode::L;  // camera view
        case ControllerButton::Start:
            return KeyCode::P;  // pause
        case ControllerButton::LeftStick:
            return KeyCode::H;  // horn
        case ControllerButton::RightStick:
            return KeyCode::R;  // restart
        case ControllerButton::Guide:
            return KeyCode::RightShift;  // full restart
        case ControllerButton::DpadUp:
            return KeyCode::F;  // weight forward
        case ControllerButton::DpadDown:
            return KeyCode::V;  // weight back
        case ControllerButton::DpadLeft:
            return KeyCode::Q;  // weight left
        case ControllerButton::DpadRight:
            return KeyCode::E;  // weight right
    }
    return KeyCode::None;
}

// Buttons without a pad key of their own, such as Start, give None, and FeedControllerButton then
// feeds only their game key.
KeyCode ControllerPadKey(ControllerButton b) {
    switch (b) {
        case ControllerButton::A:
            return KeyCode::PadA;
        case ControllerButton::B:
            return KeyCode::PadB;
        case ControllerButton::X:
            return KeyCode::PadX;
        case ControllerButton::Y:
            return KeyCode::PadY;
        case ControllerButton::DpadUp:
            return KeyCode::PadUp;
        case ControllerButton::DpadDown:
            return KeyCode::PadDown;
        case ControllerButton::DpadLeft:
            return KeyCode::PadLeft;
        case ControllerButton::DpadRight:
            return KeyCode::PadRight;
        default:
            return KeyCode::None;
    }
}

// Ignores case and needs the whole name to match. On failure it returns false and leaves button
// untouched.
bool ControllerButtonFromName(std::string_view n, ControllerButton& button) {
    std::string low;
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    for (char c : n) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Named {
        const char* n;
        ControllerButton b;
    };
    static const Named kNames[] = {{"a", ControllerButton::A},
                                   {"b", ControllerButton::B},
                                   {"x", ControllerButton::X},
                                   {"y", ControllerButton::Y},
                                   {"back", ControllerButton::Back},
                                   {"guide", ControllerButton::Guide},
                                   {"start", ControllerButton::Start},
                                   {"leftstick", ControllerButton::LeftStick},
                                   {"rightstick", ControllerButton::RightStick},
                                   {"leftshoulder", ControllerButton::LeftShoulder},
                                   {"rightshoulder", ControllerButton::RightShoulder},
                                   {"dpadup", ControllerButton::DpadUp},
                                   {"dpaddown", ControllerButton::DpadDown},
                                   {"dpadleft", ControllerButton::DpadLeft},
                                   {"dpadright", ControllerButton::DpadRight}};
    for (auto& e : kNames)
        if (low == e.n) {
            button = e.b;
            return true;
        }
    return false;
}

void Input::FeedAxis(std::string_view name, float value, int source) {
    AxisState* a = Axis(name);
    if (!a || source < 0 || source >= kSources) return;
    // A small deflection doesn't change the last used source; exactly 0.5 is still too little. The
    // value is stored either way.
    if (std::fabs(value) > 0.5f) lastSource = source;
    // Stays in force until the same source feeds again or Reset runs. Feeding NaN marks the source
    // as not held.
    a->analogue[static_cast<std::size_t>(source)] = value;
}

// Call once per frame, after the feeds and before the queries. A second call in the same frame
// would copy now into before and so lose the key-down and key-up edges.
void Input::BeginFrame(float dt) {
    State& s = S();
    // Has to happen before the loop overwrites now and devNow.
    s.before = s.now;
    s.devBefore = s.devNow;
    for (int i = 0; i < kKeyCount; ++i) {
        // A tap that went down and up between two frames still counts as held for one frame.
        s.now[i] = (s.held[i] != 0 || s.pressedSince[i]) && !s.catching;
        // Cleared even during a key catch, so a tap made then doesn't show up as a press once the
        // catch is over.
        s.pressedSince[i] = false;
        s.devNow[i] = s.devHeld[i] != 0 || s.devPressedSince[i];
        s.devPressedSince[i] = false;
    }
    // Runs after the loop because DigitalDir reads the new latch. During a key catch the direction
    // is 0 and the axes ease back to the centre.
    Ramp(s.horizontal, DigitalDir("Horizontal"), dt);
    Ramp(s.vertical, DigitalDir("Vertical"), dt);
    // The swap hands over the events without copying and lets the two buffers trade places. The
    // clear then drops the events of the frame before, which would otherwise come back in the next
    // swap.
    s.framePointers.swap(s.pendingPointers);
    s.pendingPointers.clear();
}

void Input::FeedPointer(const PointerEvent& e) {
    S().pendingPointers.push_back(e);
}

// The reference stays usable, but its contents are replaced by the next BeginFrame or emptied by
// Reset. Events fed after BeginFrame appear one frame later.
const std::vector<PointerEvent>& Input::PointerEvents() {
    return S().framePointers;
}

void Input::Reset() {
    // Also ends a key catch, drops waiting pointer events and sets the stick values back to NaN.
    // No key-up edge follows, since before is cleared too.
    S() = State{};
}

// Ignores case and returns None for an unknown name. Letters and digits need no table because
// their key codes are the character codes, with letters in lower case.
KeyCode KeyFromName(std::string_view n) {
    std::string s(n);
    std::string low;
    for (char c : s) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low.size() == 1) {
        char c = low[0];
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
        if (c == ' ') return KeyCode::Space;
        if (c == '/') return KeyCode::Slash;
    }
    // Accepts the form KeyName writes for digits: Alpha7 becomes the code of the character 7. The
    // length test comes first so that low[5] exists.
    if (low.size() == 6 && low.rfind("alpha", 0) == 0 && low[5] >= '0' && low[5] <= '9')
        return static_cast<KeyCode>(low[5]);
    struct Named {
        const char* n;
        KeyCode k;
    };
    static const Named kNames[] = {{"space", KeyCode::Space},
                                   {"slash", KeyCode::Slash},
                                   {"rightshift", KeyCode::RightShift},
                                   {"leftshift", KeyCode::LeftShift},
                                   {"up", KeyCode::UpArrow},
                                   {"uparrow", KeyCode::UpArrow},
                                   {"down", KeyCode::DownArrow},
                                   {"downarrow", KeyCode::DownArrow},
                                   {"left", KeyCode::LeftArrow},
                                   {"leftarrow", KeyCode::LeftArrow},
                                   {"right", KeyCode::RightArrow},
                                   {"rightarrow", KeyCode::RightArrow},
                                   {"escape", KeyCode::Escape},
                                   {"return", KeyCode::Return},
                                   {"enter", KeyCode::Return},
                                   {"tab", KeyCode::Tab},
                                   {"backspace", KeyCode::Backspace},
                                   {"rightcontrol", KeyCode::RightControl},
                                   {"leftcontrol", KeyCode::LeftControl},
                                   {"mouse0", KeyCode::Mouse0},
                                   {"pada", KeyCode::PadA},
                                   {"padb", KeyCode::PadB},
                                   {"padx", KeyCode::PadX},
                                   {"pady", KeyCode::PadY},
                                   {"padup", KeyCode::PadUp},
                                   {"paddown", KeyCode::PadDown},
                                   {"padleft", KeyCode::PadLeft},
                                   {"padright", KeyCode::PadRight}};
    for (auto& e : kNames)
        if (low == e.n) return e.k;
    return KeyCode::None;
}

// Letters come out in upper case, so code 'a' gives A, which KeyFromName reads back. The numbered
// fallback for keys without a name here is not understood by KeyFromName.
std::string KeyName(KeyCode k) {
    int c = static_cast<int>(k);
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if (c >= '0' && c <= '9') return "Alpha" + std::string(1, static_cast<char>(c));
    switch (k) {
        case KeyCode::Space:
            return "Space";
        case KeyCode::Slash:
            return "Slash";
        case KeyCode::RightShift:
            return "RightShift";
        case KeyCode::LeftShift:
            return "LeftShift";
        case KeyCode::UpArrow:
            return "Up";
        case KeyCode::DownArrow:
            return "Down";
        case KeyCode::LeftArrow:
            return "Left";
        case KeyCode::RightArrow:
            return "Right";
        case KeyCode::Escape:
            return "Escape";
        case KeyCode::Return:
            return "Return";
        case KeyCode::PadA:
            return "PadA";
        case KeyCode::PadB:
            return "PadB";
        case KeyCode::PadX:
            return "PadX";
        case KeyCode::PadY:
            return "PadY";
        case KeyCode::PadUp:
            return "PadUp";
        case KeyCode::PadDown:
            return "PadDown";
        case KeyCode::PadLeft:
            return "PadLeft";
        case KeyCode::PadRight:
            return "PadRight";
        default:
            return "Key" + std::to_string(c);
    }
}

}  // namespace fw
