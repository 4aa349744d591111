#include "game/state/SavingNotice.h"

#include "engine/core/Time.h"
#include "engine/platform/Lang.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"

std::string SavingNotice::CannotSaveText(const std::string& problem) {
    if (problem.empty()) return {};
    // The store tells why in English words; a reason the catalogues know is read in the player's language.
    const std::optional<std::string> key = fw::lang::KeyOf(problem, "en");
    const bool known = key && key->rfind("saving.reason.", 0) == 0;
    return fw::Tr("saving.cannot", known ? fw::Tr(*key) : problem);
}

void SavingNotice::Start() {
    if (!noticeText) noticeText = gameObject().GetComponent<fw::Text>();
    // A recovery before this scene is not news here.
    recoveries_ = fw::PlayerPrefs::Store()->recoveries();
    Update();
}

void SavingNotice::RemapReferences(const fw::CloneMap& map) {
    map.Remap(noticeText);
}

void SavingNotice::Update() {
    if (!noticeText) return;
    const fw::PrefsStore& store = *fw::PlayerPrefs::Store();
    if (store.recoveries() != recoveries_) {
        recoveries_ = store.recoveries();
        savedAgainLeft_ = savedAgainSeconds;
    }
    std::string text = CannotSaveText(store.savingProblem());
    if (text.empty() && savedAgainLeft_ > 0) {
        text = fw::Tr("saving.again");
        savedAgainLeft_ -= fw::Time::unscaledDeltaTime;
    }
    if (noticeText->text != text) noticeText->text = std::move(text);
}
