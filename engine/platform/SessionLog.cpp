/*
 * Trims the log file to its newest sessions, then opens it for this run. The trimming works on the
 * whole text in memory and rewrites the file only when something was dropped.
 */
#include "engine/platform/SessionLog.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/File.h"

namespace fw {
namespace {

// The file's lines start with their time, "2027-01-04 09:10:11.123", then the level.
constexpr std::size_t kStampLength = 23;
constexpr std::string_view kLevel = " [info] ";

// The exact length is tested first, so the substr calls below cannot start past the end of a short
// line.
bool StartsSession(std::string_view line) {
    return line.size() == kStampLength + kLevel.size() + Log::kSessionStart.size() &&
           line.substr(kStampLength, kLevel.size()) == kLevel &&
           line.substr(kStampLength + kLevel.size()) == Log::kSessionStart;
}

}  // namespace

std::string KeepLastSessions(std::string_view text, int keep) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The first line opens a session whether marked or not, and is counted once.
        if (at == 0 || StartsSession(line)) starts.push_back(at);
        at = end + 1;
    }
    if (keep < 0) keep = 0;
    if (starts.size() <= static_cast<std::size_t>(keep)) return std::string(text);
    if (keep == 0) return {};
    // With starts at 0, 500 and 900 and keep at 2, the text from 500 on stays. A keep of 0 would
    // index past the end, hence the return above.
    return std::string(text.substr(starts[starts.size() - static_cast<std::size_t>(keep)]));
}

bool OpenSessionLog(const std::string& path) {
    std::string fault;
    if (FileExists(path)) {
        FileBytes old = ReadFile(path);
        if (!old.ok()) {
            fault = old.error;
        } else if (std::string kept = KeepLastSessions(old.bytes, kLogSessions - 1);
                   kept.size() != old.bytes.size()) {
            // Written to a new file that takes the old one's place: a failure leaves the old log whole.
            fault = WriteFile(path, kept);
        }
    }
    if (!Log::OpenFile(path)) return false;
    // Reported only now, so that the line reaches the newly opened file.
    if (!fault.empty()) Log::Error("The log file " + path + " keeps its old sessions: " + fault);
    return true;
}

}  // namespace fw
