/*
 * Turns a ride into the key of its record and a riding time into whole hundredths, then compares
 * and formats those hundredths. RunRecorder asks for the key when the run starts, and at the
 * finish passes the time through ToHundredths, Beats and CompletionText in that order. A value of
 * 0 or below means no time to both Beats and FormatTime.
 */
#include "game/session/RunRecords.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/Lang.h"
#include "engine/prefs/PrefsStore.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace records {

std::string BestTimeKey(const RideChoice& ride) {
    if (!ride.timed() || ride.level < 0 || ride.level > 9) return {};
    return keys::Numbered(ride.bestTimePrefix(), ride.level);
}

std::string CurrentBestTimeKey() {
    const MyCanvasMannager* c = MyCanvasMannager::Instance;
    return BestTimeKey(c ? c->Ride() : RideChoice::Stored());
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
    // Written as a negated test so that NaN ends here too; 1 is the smallest time Beats accepts.
    if (!(h >= 1.0)) return 1;
    if (h > 2147483647.0) return 2147483647;
    return static_cast<int>(h);
}

std::string FormatTime(int hundredths) {
    if (hundredths <= 0) return "--:--.--";
    char text[32];
    // 5310 hundredths give 0 minutes, 53 seconds and 10 hundredths: "00:53.10".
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
