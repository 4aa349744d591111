#pragma once
// The log file of the data folder keeps the game's last few sessions, so it never grows without end (in a web
// page it lives in the browser's storage and is copied there whenever it changes).

#include <string>
#include <string_view>

namespace fw {

/// Sessions the log file keeps: the one that opens it and the ones before it (docs/decisions.md).
constexpr int kLogSessions = 5;

/// A log file's text with its oldest sessions dropped so that at most `keep` (0 or more) remain. A session
/// starts at a line that is the log's session start after its time stamp; lines before the first one (a log
/// written before sessions were marked) count as one session.
std::string KeepLastSessions(std::string_view text, int keep);

/// Starts this session's log in the file at `path`: drops its oldest sessions so that kLogSessions remain
/// with this one, then writes every later line to it (Log::OpenFile). A file whose old sessions cannot be
/// dropped is still written to, after an error line that says why. False, with an error line, when it cannot
/// be written.
bool OpenSessionLog(const std::string& path);

}  // namespace fw
