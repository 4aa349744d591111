#pragma once
// Scenarios: text files of timed actions and expectations that drive a headless run of the game.
//
// One command a line; '#' starts a comment; words are separated by blanks; a text with blanks is written in
// double quotes; `repeat N` ... `end` runs the lines between N times (blocks nest). Commands before the first
// `wait`/`frames` act before the first frame. The language and its
// commands are documented in docs/scenarios.md. Subsystems add commands with Scenario::RegisterCommand.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class World;

/// What a command sees while it runs.
class ScenarioContext {
public:
    World& world;
    /// Seconds the coming frame lasts: the fixed frame time of a headless run or the page, the measured
    /// length of each frame in a window (the loop sets it before every BeforeFrame). Waits count this time.
    float frameSeconds;
    std::string file;
    int line = 0;
    /// Where the current line is in its repeat blocks ("in round 2 of 200: "), empty outside them.
    std::string round;
    std::size_t logStart = 0;  ///< log line index at the scenario's start (`log expect` looks from here)

    ScenarioContext(World& w, float dt) : world(w), frameSeconds(dt) {}
    /// Records an expectation: passes when ok, otherwise prints file:line with what was expected and found.
    void Expect(bool ok, const std::string& expected, const std::string& found);
    /// Fails the current line with a message (bad argument, missing object).
    void Fail(const std::string& message);
    /// Holds the script for this many frames after the command (`frames N`).
    void WaitFrames(int64_t n) { waitFrames_ = n; }
    /// Holds the script until the frames run since have lasted `seconds` (0..1e6): the frame that reaches it
    /// is the last one held.
    void WaitSeconds(double seconds) { waitSeconds_ = seconds; }
    /// Holds the script until pred() is true (a passed expectation); once the frames run since have lasted
    /// maxSeconds it fails with "expected <expected>, found <found()>".
    void WaitUntil(std::function<bool()> pred, double maxSeconds, std::string expected,
                   std::function<std::string()> found);
    /// Runs fn once the frames run since have lasted `seconds` (the key release of `hold`), before the frame
    /// that a WaitSeconds of the same length no longer holds.
    void After(double seconds, std::function<void()> fn);

    int64_t passed() const { return passed_; }
    int64_t failed() const { return failed_; }

private:
    friend class Scenario;
    // Prints a failure's line; after the first kShownFailures the failures are only counted.
    void ReportFailure(const std::string& text);
    int64_t passed_ = 0;
    int64_t failed_ = 0;
    // True while a wait with `left` seconds to go holds the coming frame. A ten-thousandth of a frame is let
    // off, so that 1 s at 1/60 s a frame is 60 frames in spite of rounding, not 61; a frame of no length
    // would never end a wait, so none is held.
    bool TimeLeft(double left) const { return frameSeconds > 0 && left > 1e-4 * frameSeconds; }
    // Lets the coming frame run; its length counts down the deferred actions at the next BeforeFrame.
    bool Grant() {
        granted_ = frameSeconds;
        return true;
    }
    int64_t waitFrames_ = 0;
    double waitSeconds_ = 0;
    double granted_ = 0;
    std::function<bool()> until_;
    double untilLeft_ = 0;
    std::string untilMessage_;
    std::function<std::string()> untilFound_;
    int untilLine_ = 0;
    std::string untilRound_;
    struct Later {
        double seconds;
        std::function<void()> fn;
    };
    std::vector<Later> later_;
};

/// Parsed comparison operator of `expect ... OP V`.
enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };
std::optional<CompareOp> ParseCompareOp(std::string_view s);
/// Compares a found value with the expected one; `==` and `!=` on reals allow +-0.001.
bool Compare(double found, CompareOp op, double expected);
const char* CompareOpText(CompareOp op);
/// Parses a number ("1", "-2.5", "1e3"); nullopt when not a number.
std::optional<double> ParseNumber(std::string_view s);
/// A number as scenario messages print it: whole numbers exactly ("3", "2147483647"), others to six
/// significant digits ("2.5", "0.001").
std::string FormatNumber(double v);

/// Longest time a scenario command waits, seconds (about eleven days of game time).
constexpr double kScenarioMaxSeconds = 1e6;
/// Most frames a scenario command waits.
constexpr int64_t kScenarioMaxFrames = 1000000000;
/// Reads a real argument within [lo, hi]. A bad one fails the current line ("seconds '1e39' is out of range
/// (0 to 1000000)") and gives nullopt.
std::optional<double> RealArg(ScenarioContext& ctx, const std::string& text, const char* what, double lo,
                              double hi);
/// Reads a whole-number argument within [lo, hi]; "2.5" or a number out of range fails the current line.
std::optional<int64_t> WholeArg(ScenarioContext& ctx, const std::string& text, const char* what, int64_t lo,
                                int64_t hi);
/// Runs a `... OP V` expectation: args[at] is OP and args[at + 1] is V; `what` names the value in messages.
void ExpectCompare(ScenarioContext& ctx, const std::string& what, double found,
                   const std::vector<std::string>& args, std::size_t at);

/// A registered command: its leading words, argument counts, and what it does.
struct ScenarioCommand {
    std::vector<std::string> words;  ///< e.g. {"expect", "pref"}
    int minArgs = 0;
    int maxArgs = 0;
    std::string usage;  ///< shown when the arguments don't fit
    std::function<void(ScenarioContext&, const std::vector<std::string>&)> run;
};

class Scenario {
public:
    /// Adds a command (process-wide). A later registration with the same words replaces the earlier one.
    static void RegisterCommand(ScenarioCommand cmd);
    /// Registers the core commands (wait, frames, load, scene, key, tap, hold, axis, pref, expect
    /// scene/active/ inactive/pref, network, log expect). Safe to call more than once.
    static void RegisterCoreCommands();

    /// Parses and checks the text of the scenario file `name` (the caller reads it; a file that cannot be read
    /// is the caller's error); parse errors are printed with file and line and make ok() false.
    static std::unique_ptr<Scenario> Parse(const std::string& text, const std::string& name);

    bool ok() const { return parseErrors_ == 0; }
    int parseErrors() const { return parseErrors_; }

    /// Called before each frame: runs commands until one holds the script. Returns false once all ran.
    bool BeforeFrame(ScenarioContext& ctx);
    /// True when every command has run and nothing is pending.
    bool finished() const;
    /// Prints the last line "N passed, N failed" and returns the exit status (0 when nothing failed).
    int Finish(ScenarioContext& ctx);

private:
    // A command line, or the start or end of a `repeat N ... end` block; `jump` is the index of the
    // matching end (for a start) or start (for an end).
    struct Line {
        int number;
        const ScenarioCommand* cmd;  // null for repeat and end
        std::vector<std::string> args;
        int64_t repeat = -1;  // N of a block's start, -1 otherwise
        std::size_t jump = 0;
    };
    struct Round {
        std::size_t start;  // index of the block's start line
        int64_t round, of;
    };
    std::string RoundText() const;
    std::string name_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::vector<Round> rounds_;  // the running repeat blocks, outermost first
    int parseErrors_ = 0;
};

/// Splits a scenario line into words, keeping "quoted texts" whole (quotes removed). nullopt on an open
/// quote.
std::optional<std::vector<std::string>> SplitScenarioLine(std::string_view line);

}  // namespace fw
