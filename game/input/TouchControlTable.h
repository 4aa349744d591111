#pragma once
// The on-screen controls of a ride, in one table: what each stick and button is called on screen, what it
// does in the player's words and what it drives. The sticks, the buttons and every help text about them (the
// controls card of a first ride, the pause panel's list) are made from it, so the words cannot drift from
// the controls.

#include <span>
#include <string>

#include "engine/input/Input.h"

namespace touch {

/// What a stick drives in the control hub.
enum class StickRole {
    PedalSteer,  ///< "Vertical" (up pedals, down brakes) and "Horizontal" (steering)
    Lean,        ///< "VerticalMassShift" and "HorizontalMassShift" (the rider's weight)
};

/// A stick in a bottom corner of the screen.
struct Stick {
    bool right;         ///< in the bottom-right corner (else bottom-left)
    const char* label;  ///< "Right stick" (in English; Label() gives the words in the language shown)
    const char* does;   ///< "pedal, brake and steer" (in English; Does() in the language shown)
    StickRole role;
    const char* text;  ///< the catalogue's name of its words ("right": "touch.stick.right", "touch.does...")
};

/// A button of the ride's heads-up display or beside the sticks.
struct Button {
    const char* object;  ///< the scene object's name ("HopKeyBtn", "Button_X")
    const char* label;   ///< the word on the button ("Hop"; in English, Label() in the language shown)
    const char* does;  ///< the action in the player's words ("hop"; in English, Does() in the language shown)
    fw::KeyCode key;   ///< the key it holds (heads-up buttons); KeyCode::None beside the sticks
    const char* labelText;  ///< the catalogue's key of the label; nullptr for a sign ("II", "180")
    const char* doesText;   ///< the catalogue's key of the action
};

/// The button's word and its action, in the language shown.
std::string Label(const Button& b);
std::string Does(const Button& b);
/// The stick's name and what it drives, in the language shown.
std::string Label(const Stick& s);
std::string Does(const Stick& s);

/// The two sticks, right first.
std::span<const Stick> Sticks();
/// The stick of a corner.
const Stick& StickAt(bool right);
/// The green stunt buttons along the bottom, left to right.
std::span<const Button> StuntButtons();
/// The blue buttons down the right edge, top first (pause, horn, view).
std::span<const Button> SideButtons();
/// The buttons beside the sticks (rear brake, reverse, restart here, back to the start); mobileControls
/// knows them by object name.
std::span<const Button> StickButtons();

/// The controls card's text for the on-screen controls ("CONTROLS\nRight stick: pedal, brake and steer ...").
std::string CardText();
/// The pause panel's list of the on-screen controls.
std::string PauseText();

}  // namespace touch
