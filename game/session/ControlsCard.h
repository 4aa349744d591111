#pragma once
// The controls card: on the player's first ride a short card of the controls of the input in hand (the
// keyboard, the on-screen controls or a game controller) comes up over the ride and fades after the first
// input or 6 seconds. While that first card is up the game's time stands still (the countdown, the
// physics, the riding clock), so reading it costs no riding time; it runs again from the frame the card
// starts to go. "ControlsCardShown" remembers that it has been shown. ShowAgain() is what "Controls" in the
// settings calls: in a ride the controls open as a panel of their own over the settings, with a Back that
// returns to them (or, without that panel, the card comes up again); from the menu the next ride shows the
// card. The pause panel's key list follows the input in hand too.

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace fw {
class CanvasGroup;
class Text;
}  // namespace fw

class ControlsCard : public fw::Behaviour<ControlsCard> {
public:
    ControlsCard();

    /// The card of the ride under way; set when it starts, cleared with its scene.
    static inline ControlsCard* Instance = nullptr;
    /// Which controls the player has in hand.
    enum Kind { Keyboard = 0, Touch = 1, Controller = 2 };

    /// The card (switched off while not shown) and the group that fades it.
    fw::GameObject* ControlsPannel = nullptr;
    fw::CanvasGroup* ControlsGroup = nullptr;
    /// The card's text, and the key list on the pause panel.
    fw::Text* ControlsText = nullptr;
    fw::Text* PauseKeysText = nullptr;
    /// By Kind: the card's text and the pause panel's key list.
    std::vector<std::string> cardTexts;
    std::vector<std::string> pauseTexts;
    /// The controls as a panel of their own, opened by "Controls" in a ride's settings, and its text (for
    /// the input in hand, the card's words).
    fw::GameObject* ControlsHelpPannel = nullptr;
    fw::Text* ControlsHelpText = nullptr;
    /// Seconds (real time) the card stays when nothing is pressed, and its fade.
    float showSeconds = 6.0f;
    float fadeSeconds = 0.5f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// A card switched off with its object lets go of the game's time.
    void OnDisable() override;
    void RemapReferences(const fw::CloneMap& map) override;

    /// Brings the card up now, for the input in hand.
    void Show();
    /// Opens the controls panel (ControlsHelpPannel) for the input in hand; the card when there is none.
    void ShowPanel();
    /// The card's words for the input in hand.
    std::string CardText() const;
    /// "Controls" in the settings: the card of this scene comes up now; without one, the next ride shows it.
    static void ShowAgain();
    /// The input in hand: the on-screen controls when they are shown, else the source pressed last.
    static Kind CurrentKind();
    /// True while the card is up (fading included).
    bool showing() const { return showing_; }

private:
    static bool AnyInputThisFrame();
    void Hide();

    void HoldTime(bool on);

    bool showing_ = false;
    bool holding_ = false;  // the first ride's card holds the game's time
    bool armed_ = false;    // the input that brought the card up does not take it down
    bool fading_ = false;
    float elapsed_ = 0;
    float fade_ = 0;
    int pauseKind_ = -1;
};
