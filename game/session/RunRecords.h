#pragma once
// Records of the timed levels: the best riding time of every checkpoint race and stunt level, kept in the
// preference store in hundredths of a second under "BestTimeMountain", "BestTimeCity" or "BestTimeStunt"
// followed by the level index (0: no record yet). Riding time is the time the countdown ran: from the start
// of the ride to the finish, without pauses, advertisements or the finish view.

#include <string>

#include "game/state/RideChoice.h"

namespace records {

/// The record key of a ride: "BestTimeMountain3" for mountain checkpoint level 3, "BestTimeCity3",
/// "BestTimeStunt3"; empty for free ride or a level outside 0..9 (such a ride keeps no record).
std::string BestTimeKey(const RideChoice& ride);
/// The record key of the ride being ridden: the session's ride; the stored choice in a scene without the
/// session controller.
std::string CurrentBestTimeKey();
/// The file that holds the ghost of the record under `recordKey` ("BestTimeCity3.ghost").
std::string GhostFileName(const std::string& recordKey);

/// True when a run of `hundredths` beats the record `best`: faster than it, or any run when there is none
/// (`best` 0, or a value no run can have).
bool Beats(int hundredths, int best);
/// Riding seconds as the store keeps them: hundredths, rounded to nearest, at least 1.
int ToHundredths(double seconds);
/// A time as the panels show it: "01:23.45" (minutes, seconds, hundredths); "--:--.--" for no record.
std::string FormatTime(int hundredths);
/// The completion panel's line: this run's time and the best ("Time 00:53.10    Best 00:51.80"); for a new
/// record the time, "New record!" and the best it beat ("Time 00:51.80    New record!    Old best
/// 00:53.10"; without the old best on a level's first finish, `oldBestHundredths` 0 or below).
std::string CompletionText(int runHundredths, int bestHundredths, bool newRecord, int oldBestHundredths = 0);

}  // namespace records
