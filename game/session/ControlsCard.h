#pragma once
// The controls card: on the player's first ride a short card of the controls of the input in hand (the
// keyboard, the on-screen controls or a game controller) comes up over the ride and fades after the first
// input or 6 seconds. "ControlsCardShown" remembers that it has been shown. ShowAgain() is what "Controls"
// in the settings calls: the card comes up again at once where there is one, else on the next ride. The
// pause panel's key list follows the input in hand too.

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
    /// Seconds (real time) the card stays when nothing is pressed, and its fade.
    float showSeconds = 6.0f;
    float fadeSeconds = 0.5f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const fw::CloneMap& map) override;

    /// Brings the card up now, for the input in hand.
    void Show();
    /// "Controls" in the settings: the card of this scene comes up now; without one, the next ride shows it.
    static void ShowAgain();
    /// The input in hand: the on-screen controls when they are shown, else the source pressed last.
    static Kind CurrentKind();
    /// True while the card is up (fading included).
    bool showing() const { return showing_; }

private:
    static bool AnyInputThisFrame();
    void Hide();

    bool showing_ = false;
    bool armed_ = false;  // the input that brought the card up does not take it down
    bool fading_ = false;
    float elapsed_ = 0;
    float fade_ = 0;
    int pauseKind_ = -1;
};
