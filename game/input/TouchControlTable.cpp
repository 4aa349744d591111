/*
 * Holds the fixed tables of on-screen sticks and buttons and builds the help texts from them.
 * Label and Does turn a row into words through fw::Tr, List and StickLine join those words, and
 * CardText and PauseText lay them out. The span getters hand out the same rows, so a changed row
 * or order shows up in the controls and in both texts. The tables are constant and last as long as
 * the program, so the spans and references stay valid.
 */
#include "game/input/TouchControlTable.h"

#include "engine/platform/Lang.h"

namespace touch {
namespace {

using fw::KeyCode;

// StickAt relies on exactly two rows, one for each corner.
constexpr Stick kSticks[] = {
    {true, "Right stick", "pedal, brake and steer", StickRole::PedalSteer, "right"},
    {false, "Left stick", "lean", StickRole::Lean, "left"},
};

// The keys must match those that pedalControls::Update checks, or a button would start a different
// stunt or none.
constexpr Button kStunts[] = {
    {"HopKeyBtn", "Hop", "hop", KeyCode::Space, "touch.hop", "touch.does.hop"},
    {"FlipKeyBtn", "Flip", "flip", KeyCode::N, "touch.flip", "touch.does.flip"},
    {"TurnKeyBtn", "180", "half turn", KeyCode::M, nullptr, "touch.does.turn"},
    {"ShiftKeyBtn", "Shift", "shift", KeyCode::B, "touch.shift", "touch.does.shift"},
    {"HoldKeyBtn", "Safe", "safe", KeyCode::Slash, "touch.safe", "touch.does.safe"},
    {"ManualKeyBtn", "Manual", "manual", KeyCode::Alpha2, "touch.manual", "touch.does.manual"},
};

constexpr Button kSide[] = {
    {"PauseKeyBtn", "II", "pause", KeyCode::P, nullptr, "touch.does.pause"},
    {"HornKeyBtn", "Horn", "horn", KeyCode::H, "touch.horn", "touch.does.horn"},
    {"CameraKeyBtn", "View", "view", KeyCode::L, "touch.view", "touch.does.view"},
};

constexpr Button kByTheSticks[] = {
    {"Button_X", "Brake", "rear brake", KeyCode::None, "action.KeyBrake", "touch.does.brake"},
    {"Button_rev", "Rev", "reverse", KeyCode::None, "touch.rev", "touch.does.rev"},
    {"Button_R", "Reset", "restart here", KeyCode::None, "touch.reset", "touch.does.reset"},
    {"Button_Rf", "Start", "back to the start", KeyCode::None, "touch.start", "touch.does.start"},
};

// "a, b, c" of the buttons' actions, or of their labels.
std::string List(std::span<const Button> buttons, bool labels, const char* between = ", ") {
    // The separator goes in only once there is text before it, so the list neither starts nor ends
    // with one.
    std::string s;
    for (const Button& b : buttons) s += (s.empty() ? "" : between) + (labels ? Label(b) : Does(b));
    return s;
}

// Unlike in List, the separator follows every stick, the last one too; both texts count on it to
// part the sticks from the green line.
std::string StickLine(const Stick& s, const char* between) {
    return fw::Tr("touch.card.stick", Label(s), Does(s)) + between;
}

}  // namespace

std::string Label(const Button& b) {
    return b.labelText ? fw::Tr(b.labelText) : std::string(b.label);
}

std::string Does(const Button& b) {
    // Needs no fallback as Label does, because every row of the three button tables has a
    // doesText.
    return fw::Tr(b.doesText);
}

std::string Label(const Stick& s) {
    return fw::Tr(std::string("touch.stick.") + s.text);
}

std::string Does(const Stick& s) {
    // Chosen by role and not by corner; a role added to StickRole would get the lean words here
    // until it has its own case.
    return fw::Tr(s.role == StickRole::PedalSteer ? "touch.does.pedal_steer" : "touch.does.lean");
}

std::span<const Stick> Sticks() {
    return kSticks;
}

const Stick& StickAt(bool right) {
    return kSticks[0].right == right ? kSticks[0] : kSticks[1];
}

std::span<const Button> StuntButtons() {
    return kStunts;
}

std::span<const Button> SideButtons() {
    return kSide;
}

std::span<const Button> StickButtons() {
    return kByTheSticks;
}

std::string CardText() {
    std::string s = fw::Tr("touch.card.title") + "\n";
    for (const Stick& stick : kSticks) s += StickLine(stick, "\n");
    // The stunts are listed by action, the other buttons by the word on them.
    s += fw::Tr("touch.card.green", List(kStunts, false)) + "\n";
    s += fw::Tr("touch.card.beside", List(kByTheSticks, true)) + "\n";
    s += fw::Tr("touch.card.side", List(kSide, true));
    return s;
}

std::string PauseText() {
    std::string s;
    // The sticks share one line with the green list here, where the card gives each stick its own
    // line.
    for (const Stick& stick : kSticks) s += StickLine(stick, "   ");
    s += fw::Tr("touch.card.green", List(kStunts, false)) + "\n";
    s += fw::Tr("touch.card.beside", List(kByTheSticks, true)) + "   " + List(kSide, true, "   ");
    return s;
}

}  // namespace touch
