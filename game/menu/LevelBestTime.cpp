/*
 * Keeps a level button's text equal to its stored best time, polling each frame and rewriting only
 * on a change.
 */
#include "game/menu/LevelBestTime.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/session/RunRecords.h"
#include "game/state/StoredValues.h"

void LevelBestTime::RemapReferences(const fw::CloneMap& map) {
    map.Remap(timeText);
}

void LevelBestTime::OnEnable() {
    // A read of 0 differs from -1, so the text is still cleared.
    shown_ = -1;
    Refresh();
}

void LevelBestTime::Update() {
    Refresh();
}

void LevelBestTime::Refresh() {
    if (!timeText || recordKey.empty()) return;
    const int best = stored::Read(recordKey);
    if (best == shown_) return;
    shown_ = best;
    timeText->text = best > 0 ? records::FormatTime(best) : "";
}
