#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <memory>
#include <set>

namespace fw::Log {
namespace {
struct State {
    std::shared_ptr<spdlog::logger> err;
    std::shared_ptr<spdlog::logger> info;  // the information lines' console: `err`, but stdout in a web page
    std::shared_ptr<spdlog::logger> file;
    bool quiet = false;
    std::vector<std::string> lines;           // every line; bounded below
    std::size_t dropped = 0;                  // lines dropped from the front of `lines`
    std::set<std::string, std::less<>> said;  // topics of ErrorOnce written in this run
    State() {
#ifdef __EMSCRIPTEN__
        // The page prints stdout as the console's log messages and stderr as its errors: information lines
        // shown as errors would bury the real ones.
        err = spdlog::stderr_logger_mt("freewheel");
        info = spdlog::stdout_logger_mt("freewheel-info");
#else
        err = spdlog::stderr_color_mt("freewheel");
        info = err;
#endif
        for (auto& l : {err, info}) {
            l->set_pattern("[%l] %v");
            l->set_level(spdlog::level::info);
        }
    }
};
// Built on first use, so static initialisers can log too, and built only once, because spdlog
// rejects a second registered logger of the same name.
State& S() {
    static State s;
    return s;
}
constexpr std::size_t kKeep = 20000;

void Write(spdlog::level::level_enum lvl, std::string_view line) {
    State& s = S();
    if (!s.quiet) (lvl >= spdlog::level::err ? s.err : s.info)->log(lvl, "{}", line);
    if (s.file) {
        s.file->log(lvl, "{}", line);
        if (lvl >= spdlog::level::err) s.file->flush();
    }
    s.lines.emplace_back(line);
    if (s.lines.size() > kKeep * 2) {
        s.lines.erase(s.lines.begin(), s.lines.begin() + kKeep);
        s.dropped += kKeep;
    }
}
}  // namespace

void Info(std::string_view line) {
    Write(spdlog::level::info, line);
}
void Error(std::string_view line) {
    Write(spdlog::level::err, line);
}

bool ErrorOnce(std::string_view topic, std::string_view line) {
    State& s = S();
    if (s.said.find(topic) != s.said.end()) return false;
    s.said.emplace(topic);
    Write(spdlog::level::err, line);
    return true;
}

bool ErrorOnce(std::string_view line) {
    return ErrorOnce(line, line);
}

void ForgetSaid() {
    S().said.clear();
}

bool OpenFile(const std::string& path) {
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        S().file = std::make_shared<spdlog::logger>("freewheel-file", sink);
        S().file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        S().file->flush_on(spdlog::level::info);
        // Only in the file: it marks where this session starts, for the sessions the file keeps.
        S().file->info("{}", kSessionStart);
    } catch (const std::exception& e) {
        Error(std::string("Could not open the log file ") + path + ": " + e.what());
        return false;
    }
    return true;
}

void CloseFile() {
    S().file.reset();
}

void SetQuiet(bool quiet) {
    S().quiet = quiet;
}

std::size_t LineCount() {
    return S().dropped + S().lines.size();
}

bool Contains(std::string_view text, std::size_t from) {
    State& s = S();
    // With 20000 lines dropped, index 20005 maps to 5, and an already trimmed index such as 300
    // starts at 0.
    std::size_t start = from > s.dropped ? from - s.dropped : 0;
    for (std::size_t i = start; i < s.lines.size(); ++i)
        if (s.lines[i].find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> LinesSince(std::size_t from) {
    State& s = S();
    std::size_t start = from > s.dropped ? from - s.dropped : 0;
    if (start >= s.lines.size()) return {};
    return {s.lines.begin() + static_cast<long>(start), s.lines.end()};
}

}  // namespace fw::Log
