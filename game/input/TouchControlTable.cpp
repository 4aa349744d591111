#include "game/input/TouchControlTable.h"

namespace touch {
namespace {

using fw::KeyCode;

constexpr Stick kSticks[] = {
    {true, "Right stick", "pedal, brake and steer", StickRole::PedalSteer},
    {false, "Left stick", "lean", StickRole::Lean},
};

constexpr Button kStunts[] = {
    {"HopKeyBtn", "Hop", "hop", KeyCode::Space},    {"FlipKeyBtn", "Flip", "flip", KeyCode::N},
    {"TurnKeyBtn", "180", "half turn", KeyCode::M}, {"ShiftKeyBtn", "Shift", "shift", KeyCode::B},
    {"HoldKeyBtn", "Safe", "safe", KeyCode::Slash}, {"ManualKeyBtn", "Manual", "manual", KeyCode::Alpha2},
};

constexpr Button kSide[] = {
    {"PauseKeyBtn", "II", "pause", KeyCode::P},
    {"HornKeyBtn", "Horn", "horn", KeyCode::H},
    {"CameraKeyBtn", "View", "view", KeyCode::L},
};

constexpr Button kByTheSticks[] = {
    {"Button_X", "Brake", "rear brake", KeyCode::None},
    {"Button_rev", "Rev", "reverse", KeyCode::None},
    {"Button_R", "Reset", "restart here", KeyCode::None},
    {"Button_Rf", "Start", "back to the start", KeyCode::None},
};

// "a, b, c" of the buttons' actions, or of their labels.
std::string List(std::span<const Button> buttons, bool labels, const char* between = ", ") {
    std::string s;
    for (const Button& b : buttons) s += (s.empty() ? "" : between) + std::string(labels ? b.label : b.does);
    return s;
}

std::string StickLine(const Stick& s, const char* between) {
    return std::string(s.label) + ": " + s.does + between;
}

}  // namespace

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
    std::string s = "CONTROLS\n";
    for (const Stick& stick : kSticks) s += StickLine(stick, "\n");
    s += "Green buttons: " + List(kStunts, false) + "\n";
    s += "Beside the sticks: " + List(kByTheSticks, true) + "\n";
    s += "Right side: " + List(kSide, true);
    return s;
}

std::string PauseText() {
    std::string s;
    for (const Stick& stick : kSticks) s += StickLine(stick, "   ");
    s += "Green buttons: " + List(kStunts, false) + "\n";
    s += "Beside the sticks: " + List(kByTheSticks, true) + "   " + List(kSide, true, "   ");
    return s;
}

}  // namespace touch
