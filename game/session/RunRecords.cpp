#include "game/session/RunRecords.h"

#include <cmath>
#include <cstdio>

#include "engine/prefs/PrefsStore.h"
#include "engine/platform/Lang.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace records {

std::string BestTimeKey(int levelMode, int checkpointMode, int level) {
    if (level < 0 || level > 9) return {};
    if (levelMode == 1)
        return keys::Numbered(checkpointMode != 0 ? keys::BestTimeCity : keys::BestTimeMountain, level);
    if (levelMode == 2) return keys::Numbered(keys::BestTimeStunt, level);
    return {};
}

std::string CurrentBestTimeKey() {
    namespace PlayerPrefs = fw::PlayerPrefs;
    const int mode = stored::Read(keys::LevelMode);
    const int map = stored::Read(keys::checkpointMode);
    int level = -1;
    if (mode == 1)
        level = stored::Read(map != 0 ? keys::CityLevels : keys::PointLevels);
    else if (mode == 2)
        level = stored::Read(keys::StuntLevels);
    return BestTimeKey(mode, map, level);
}

std::string GhostFileName(const std::string& recordKey) {
    return recordKey + ".ghost";
}

bool Beats(int hundredths, int best) {
    if (hundredths <= 0) return false;
    return best <= 0 || hundredths < best;
}

int ToHundredths(double seconds) {
    const double h = std::nearbyint(seconds * 100.0);
    if (!(h >= 1.0)) return 1;
    if (h > 2147483647.0) return 2147483647;
    return static_cast<int>(h);
}

std::string FormatTime(int hundredths) {
    if (hundredths <= 0) return "--:--.--";
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

std::string CompletionText(int runHundredths, int bestHundredths, bool newRecord, int oldBestHundredths) {
    if (!newRecord) return fw::Tr("complete.times", FormatTime(runHundredths), FormatTime(bestHundredths));
    // A new record: what it beat, when there was a best before.
    std::string line = fw::Tr("complete.time", FormatTime(runHundredths)) + fw::Tr("complete.record");
    if (oldBestHundredths > 0) line += fw::Tr("complete.old_best", FormatTime(oldBestHundredths));
    return line;
}

}  // namespace records
