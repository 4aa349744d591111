#pragma once
// The game's log: information and error lines to stderr (in a web page, information to stdout and errors to
// stderr, which the page shows as the console's log and error messages) and, once a file is set, to the log
// file in the data folder. Every line is also kept in memory so scenarios and tests can check what was
// written.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw::Log {

/// Writes an information line.
void Info(std::string_view line);
/// Writes an error line.
void Error(std::string_view line);
/// Writes an error line unless one was already written for `topic` in this run (a stored key, a file's
/// path): a fault met at every scene load or every read is said once. Returns true when it wrote the line.
bool ErrorOnce(std::string_view topic, std::string_view line);
/// The same, the line being its own topic (a file's error that names the file and what is wrong with it).
bool ErrorOnce(std::string_view line);
/// Forgets which topics were said, as a new run would (tests).
void ForgetSaid();
/// The line that starts a session in the log file (after its time and "[info]"); only the file has it.
constexpr std::string_view kSessionStart = "Session started";
/// Starts a session in this log file: writes kSessionStart and every later line to it, appending (the sessions
/// it keeps are fw::OpenSessionLog's). Returns false, with an error line, if it can't.
bool OpenFile(const std::string& path);
/// Stops writing to the log file.
void CloseFile();
/// Silences stderr (lines are still kept in memory and in the file). Used by tests and benchmarks.
void SetQuiet(bool quiet);
/// Number of lines written since start (information and error).
std::size_t LineCount();
/// True when a line written at or after index `from` contains `text`.
bool Contains(std::string_view text, std::size_t from = 0);
/// Lines written at or after index `from`, oldest first.
std::vector<std::string> LinesSince(std::size_t from);

}  // namespace fw::Log
