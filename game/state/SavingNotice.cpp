#include "game/state/SavingNotice.h"

#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"

std::string SavingNotice::CannotSaveText(const std::string& problem) {
    return problem.empty() ? std::string() : "Progress cannot be saved: " + problem;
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
        text = kSavedAgain;
        savedAgainLeft_ -= fw::Time::unscaledDeltaTime;
    }
    if (noticeText->text != text) noticeText->text = std::move(text);
}
