/*
 * Puts up the control hints for the input device in use and takes them down again. Start shows the
 * card by itself only while the stored flag reads 0, and only then holds game time. Update waits
 * for input or showSeconds, releases the hold, fades the card and calls Hide. ShowAgain goes
 * through the live instance to a separate panel, which Update neither times nor fades.
 */
#include "game/session/ControlsCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenControls.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace PlayerPrefs = fw::PlayerPrefs;

ControlsCard::ControlsCard() {
    // The registered name runs Show, the fading card, not the static ShowAgain, which prefers the
    // panel.
    RegisterMethod("ShowAgain", &ControlsCard::Show);
}

void ControlsCard::RemapReferences(const fw::CloneMap& map) {
    map.Remap(ControlsHelpPannel);
    map.Remap(ControlsHelpText);
    map.Remap(ControlsPannel);
    map.Remap(ControlsGroup);
    map.Remap(ControlsText);
    map.Remap(PauseKeysText);
}

void ControlsCard::Start() {
    Instance = this;
    if (ControlsPannel) ControlsPannel->SetActive(false);
    if (stored::Read(keys::ControlsCardShown) == 0) {
        PlayerPrefs::SetInt(keys::ControlsCardShown, 1);
        Show();
        HoldTime(true);
    }
}

void ControlsCard::OnDestroy() {
    HoldTime(false);
    if (Instance == this) Instance = nullptr;
}

// Update does not run while the component is disabled, so the hold has to be released here or time
// would stay held.
void ControlsCard::OnDisable() {
    HoldTime(false);
}

// Acts only on a change, so Hide, OnDisable and OnDestroy can each release without checking
// whether time is held.
void ControlsCard::HoldTime(bool on) {
    if (on == holding_) return;
    holding_ = on;
    fw::Time::Hold(this, on);
}

ControlsCard::Kind ControlsCard::CurrentKind() {
    if (fw::OnScreenControls::Visible()) return Touch;
    switch (fw::Input::LastSource()) {
        case fw::Input::kController:
            return Controller;
        case fw::Input::kOnScreen:
            return Touch;
        default:
            return Keyboard;
    }
}

// With no live instance the flag goes back to 0, so the next Start shows the card.
void ControlsCard::ShowAgain() {
    if (Instance)
        Instance->ShowPanel();
    else
        PlayerPrefs::SetInt(keys::ControlsCardShown, 0);
}

std::string ControlsCard::CardText() const {
    const auto kind = static_cast<std::size_t>(CurrentKind());
    return kind < cardTexts.size() ? cardTexts[kind] : std::string();
}

void ControlsCard::ShowPanel() {
    if (!ControlsHelpPannel) {
        Show();
        return;
    }
    if (ControlsHelpText) ControlsHelpText->text = CardText();
    ControlsHelpPannel->SetActive(true);
}

void ControlsCard::Show() {
    if (ControlsText) ControlsText->text = CardText();
    if (ControlsPannel) ControlsPannel->SetActive(true);
    if (ControlsGroup) ControlsGroup->alpha = 1;
    showing_ = true;
    armed_ = false;
    fading_ = false;
    elapsed_ = fade_ = 0;
}

void ControlsCard::Hide() {
    HoldTime(false);
    showing_ = fading_ = false;
    if (ControlsPannel) ControlsPannel->SetActive(false);
}

bool ControlsCard::AnyInputThisFrame() {
    for (int k = 1; k < fw::kKeyCount; ++k)
        if (fw::Input::GetKeyDown(static_cast<fw::KeyCode>(k))) return true;
    for (const fw::PointerEvent& e : fw::Input::PointerEvents())
        if (e.phase == fw::PointerPhase::Down) return true;
    return std::fabs(fw::Input::GetAxisRaw("Horizontal")) > 0.5f ||
           std::fabs(fw::Input::GetAxisRaw("Vertical")) > 0.5f;
}

void ControlsCard::Update() {
    if (PauseKeysText) {
        const int kind = CurrentKind();
        // A kind with no text leaves the old text standing and is tried again next frame.
        if (kind != pauseKind_ && static_cast<std::size_t>(kind) < pauseTexts.size()) {
            pauseKind_ = kind;
            PauseKeysText->text = pauseTexts[static_cast<std::size_t>(kind)];
        }
    }
    if (!showing_) return;
    // Real time, so the card goes even while the ride is paused or held; a long frame (the scene's first,
    // while the map loads) counts no more than a tenth of a second, so the card is not gone before it is
    // seen.
    const float dt = std::min(fw::Time::unscaledDeltaTime, 0.1f);
    if (!fading_) {
        elapsed_ += dt;
        if ((armed_ && AnyInputThisFrame()) || elapsed_ >= showSeconds) {
            // The card is going: the ride takes the input that took it down.
            fading_ = true;
            HoldTime(false);
        }
        // Set only after the first step, so the input that brought the card up cannot also dismiss
        // it.
        armed_ = true;
        return;
    }
    fade_ += dt;
    // With fadeSeconds 0.5, 0.2 s of fading leaves 0.6; a zero fadeSeconds skips the division and
    // hides the card on the first fading step.
    const float alpha = fadeSeconds > 0 ? 1.0f - fade_ / fadeSeconds : 0.0f;
    if (ControlsGroup) ControlsGroup->alpha = std::max(0.0f, alpha);
    if (alpha <= 0) Hide();
}
