/*
 * Runs text scenarios against a game. Commands are kept in one process-wide table, and Parse ties
 * each script line to its entry there, so commands must be registered before a script that uses
 * them is parsed. The loop then calls BeforeFrame ahead of each frame; it runs lines until one
 * leaves a wait in the ScenarioContext, and later calls count that wait down. Commands report
 * through the context's Expect and Fail, which add to the totals that Finish prints and turns into
 * an exit status. Word and argument counts are checked while parsing, but argument values only
 * when the line runs, so a bad value inside a repeat block fails once per round.
 */
#include "engine/scenario/Scenario.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Lifecycle.h"
#include "engine/platform/Network.h"
#include "engine/prefs/PrefsStore.h"

namespace fw {
namespace {

// A block runs at most a million times; nested blocks multiply.
constexpr int64_t kMaxRepeat = 1000000;

// Commands live in a deque so that parsed lines can point at them while more are registered.
std::deque<ScenarioCommand>& Commands() {
    // Built on the first call, so a command can be registered even while other files' globals are
    // still being set up.
    static std::deque<ScenarioCommand> commands;
    return commands;
}

// Flushes after every line, so that what was printed is not lost in a buffer if the run ends
// abruptly.
void Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The registered command whose words start `words` (the longest match wins).
const ScenarioCommand* Match(const std::vector<std::string>& words) {
    const ScenarioCommand* best = nullptr;
    for (const ScenarioCommand& c : Commands()) {
        // A command with more words than the line cannot match; skipping it also keeps words[i]
        // below in range.
        if (c.words.size() > words.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < c.words.size() && same; ++i) same = c.words[i] == words[i];
        // With both `expect` and `expect pref` registered, the line `expect pref lives == 3` goes
        // to the second. Two matches of equal length cannot occur, because RegisterCommand keeps
        // one entry per list of words.
        if (same && (!best || c.words.size() > best->words.size())) best = &c;
    }
    return best;
}

std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

// Fails the line itself when the name is unknown, so a caller that gets KeyCode::None just stops
// and adds no second failure.
KeyCode KeyArg(ScenarioContext& ctx, const std::string& name) {
    KeyCode k = KeyFromName(name);
    if (k == KeyCode::None) ctx.Fail("unknown key '" + name + "'");
    return k;
}

// Both commands only store a wait in the context and return; BeforeFrame acts on it before it
// takes the next line. A length of 0 holds nothing, and the script goes on within the same call.
void RegisterTimeCommands() {
    Scenario::RegisterCommand({{"wait"}, 1, 1, "wait SECONDS", [](ScenarioContext& ctx, const auto& a) {
                                   if (auto s = RealArg(ctx, a[0], "seconds", 0, kScenarioMaxSeconds))
                                       ctx.WaitSeconds(*s);
                               }});
    Scenario::RegisterCommand({{"frames"}, 1, 1, "frames N", [](ScenarioContext& ctx, const auto& a) {
                                   if (auto n = WholeArg(ctx, a[0], "frame count", 0, kScenarioMaxFrames))
                                       ctx.WaitFrames(*n);
                               }});
}

void RegisterSceneCommands() {
    Scenario::RegisterCommand({{"load"}, 1, 1, "load SCENE", [](ScenarioContext& ctx, const auto& a) {
                                   if (!ctx.world.LoadSceneNow(a[0]))
                                       ctx.Fail("there is no scene '" + a[0] + "'");
                               }});
    Scenario::RegisterCommand(
        {{"scene"}, 1, 2, "scene NAME [SECONDS]", [](ScenarioContext& ctx, const auto& a) {
             double limit = 10.0;
             if (a.size() > 1) {
                 auto s = RealArg(ctx, a[1], "seconds", 0, kScenarioMaxSeconds);
                 // RealArg has already failed the line, so no wait is started with a limit the
                 // script did not ask for.
                 if (!s) return;
                 limit = *s;
             }
             std::string name = a[0];
             World* w = &ctx.world;
             // The condition is tested in later BeforeFrame calls, after this command has
             // returned, so it keeps its own copy of the name and a pointer to the world, which
             // must outlive the wait. It is also tested once before any frame passes: a scene that
             // is already current passes at once, even with a limit of 0.
             ctx.WaitUntil([w, name] { return w->sceneName() == name; }, limit,
                           "scene " + name + " within " + FormatNumber(limit) + " s",
                           [w] { return "scene " + w->sceneName(); });
         }});
    Scenario::RegisterCommand(
        {{"expect", "scene"}, 1, 1, "expect scene NAME", [](ScenarioContext& ctx, const auto& a) {
             ctx.Expect(ctx.world.sceneName() == a[0], "scene " + a[0], "scene " + ctx.world.sceneName());
         }});
    Scenario::RegisterCommand(
        {{"expect", "active"}, 1, 1, "expect active NAME", [](ScenarioContext& ctx, const auto& a) {
             // The second lookup serves only the message: it tells an object that is switched off
             // from a name that no object has.
             bool exists = ctx.world.FindIncludingInactive(a[0]) != nullptr;
             ctx.Expect(ctx.world.Find(a[0]) != nullptr, a[0] + " active",
                        exists ? a[0] + " inactive" : "no object " + a[0]);
         }});
    Scenario::RegisterCommand(
        {{"expect", "inactive"}, 1, 1, "expect inactive NAME", [](ScenarioContext& ctx, const auto& a) {
             // Looks at active objects only, so a name that no object has passes as well.
             ctx.Expect(ctx.world.Find(a[0]) == nullptr, a[0] + " inactive", a[0] + " active");
         }});
}

void RegisterInputCommands() {
    Scenario::RegisterCommand(
        {{"key", "down"}, 1, 1, "key down KEY", [](ScenarioContext& ctx, const auto& a) {
             // Feeds just the press; the release is left to a later `key up`.
             if (KeyCode k = KeyArg(ctx, a[0]); k != KeyCode::None) Input::FeedKey(k, true, Input::kScript);
         }});
    Scenario::RegisterCommand({{"key", "up"}, 1, 1, "key up KEY", [](ScenarioContext& ctx, const auto& a) {
                                   if (KeyCode k = KeyArg(ctx, a[0]); k != KeyCode::None)
                                       Input::FeedKey(k, false, Input::kScript);
                               }});
    // A tap is held for exactly one frame: down and up before the same frame still count as one frame held.
    Scenario::RegisterCommand({{"tap"}, 1, 1, "tap KEY", [](ScenarioContext& ctx, const auto& a) {
                                   if (KeyCode k = KeyArg(ctx, a[0]); k != KeyCode::None) {
                                       Input::FeedKey(k, true, Input::kScript);
                                       Input::FeedKey(k, false, Input::kScript);
                                   }
                               }});
    // A game controller's buttons press their game key and their own pad key, as a real controller does.
    auto pad = [](bool down, bool up) {
        return [down, up](ScenarioContext& ctx, const std::vector<std::string>& a) {
            // Has no value until ControllerButtonFromName succeeds, so the failure path must
            // return before b is read.
            ControllerButton b;
            if (!ControllerButtonFromName(a[0], b)) {
                ctx.Fail(
                    "unknown controller button '" + a[0] + "' (A, B, X, Y, Start, Back, Guide, DpadUp, " +
                    "DpadDown, DpadLeft, DpadRight, LeftShoulder, RightShoulder, LeftStick, RightStick)");
                return;
            }
            if (down) Input::FeedControllerButton(b, true, Input::kScript);
            if (up) Input::FeedControllerButton(b, false, Input::kScript);
        };
    };
    Scenario::RegisterCommand({{"pad", "down"}, 1, 1, "pad down BUTTON", pad(true, false)});
    Scenario::RegisterCommand({{"pad", "up"}, 1, 1, "pad up BUTTON", pad(false, true)});
    Scenario::RegisterCommand({{"pad", "tap"}, 1, 1, "pad tap BUTTON", pad(true, true)});
    // hold K S holds the key for S seconds and the script waits while it is held.
    Scenario::RegisterCommand({{"hold"}, 2, 2, "hold KEY SECONDS", [](ScenarioContext& ctx, const auto& a) {
                                   KeyCode k = KeyArg(ctx, a[0]);
                                   if (k == KeyCode::None) return;
                                   auto s = RealArg(ctx, a[1], "seconds", 0, kScenarioMaxSeconds);
                                   if (!s) return;
                                   Input::FeedKey(k, true, Input::kScript);
                                   // The release is deferred by the same length as the wait below.
                                   // BeforeFrame runs deferred actions before it looks at waits,
                                   // so the key is up again before the next line of the script
                                   // runs. With frames of 0.04 s, `hold KEY 0.1` keeps the key
                                   // down for three frames and releases it at the start of the
                                   // fourth call.
                                   ctx.After(*s, [k] { Input::FeedKey(k, false, Input::kScript); });
                                   ctx.WaitSeconds(*s);
                               }});
    Scenario::RegisterCommand(
        {{"axis"}, 2, 2, "axis NAME VALUE|off", [](ScenarioContext& ctx, const auto& a) {
             if (a[0] != "Horizontal" && a[0] != "Vertical") {
                 ctx.Fail("unknown axis '" + a[0] + "' (Horizontal or Vertical)");
                 return;
             }
             // Tested before the number is read, since RealArg would refuse the word; it is passed
             // on as NaN, apart from the values -1 to 1.
             if (a[1] == "off") {
                 Input::FeedAxis(a[0], NAN, Input::kScript);
                 return;
             }
             if (auto v = RealArg(ctx, a[1], "axis value", -1, 1))
                 Input::FeedAxis(a[0], static_cast<float>(*v), Input::kScript);
         }});
}

void RegisterStateCommands() {
    Scenario::RegisterCommand(
        {{"pref", "set"}, 2, 2, "pref set KEY VALUE", [](ScenarioContext& ctx, const auto& a) {
             // The limits are those of int32_t, so the cast below cannot change the value.
             if (auto v = WholeArg(ctx, a[1], "value", INT32_MIN, INT32_MAX))
                 PlayerPrefs::SetInt(a[0], static_cast<int32_t>(*v));
         }});
    Scenario::RegisterCommand(
        {{"expect", "pref"}, 3, 3, "expect pref KEY OP VALUE", [](ScenarioContext& ctx, const auto& a) {
             // The arguments are KEY OP VALUE, so the operator is at index 1; the fixed count of
             // three guarantees that the value after it exists.
             ExpectCompare(ctx, "pref " + a[0], PlayerPrefs::GetInt(a[0]), a, 1);
         }});
    Scenario::RegisterCommand({{"network"}, 1, 1, "network on|off", [](ScenarioContext& ctx, const auto& a) {
                                   // Both words are spelled out, because comparing with "on" alone
                                   // would take any typing mistake as off.
                                   if (a[0] == "on" || a[0] == "off")
                                       SetNetworkOverride(a[0] == "on");
                                   else
                                       ctx.Fail("network takes on or off, not '" + a[0] + "'");
                               }});
    Scenario::RegisterCommand(
        {{"app"}, 1, 1, "app background|foreground", [](ScenarioContext& ctx, const auto& a) {
             if (a[0] == "background" || a[0] == "foreground")
                 SetInBackground(a[0] == "background");
             else
                 ctx.Fail("app takes background or foreground, not '" + a[0] + "'");
         }});
    Scenario::RegisterCommand(
        {{"log", "expect"}, 1, 1, "log expect \"TEXT\"", [](ScenarioContext& ctx, const auto& a) {
             // Looks once, at the moment the line runs, and does not wait for the text; a script
             // that expects a later log line needs a `wait` or `frames` before it.
             ctx.Expect(Log::Contains(a[0], ctx.logStart), "a log line containing \"" + a[0] + "\"",
                        "none since the scenario began");
         }});
}

}  // namespace

// ---- context ----

void ScenarioContext::Expect(bool ok, const std::string& expected, const std::string& found) {
    // A pass is only counted; it prints nothing.
    if (ok) {
        ++passed_;
        return;
    }
    ReportFailure(file + ":" + std::to_string(line) + ": " + round + "expected " + expected + ", found " +
                  found);
}

void ScenarioContext::Fail(const std::string& message) {
    // The text reads like "name:12: in round 2 of 3: message". The file is set by each
    // BeforeFrame, the line and round just before a command runs.
    ReportFailure(file + ":" + std::to_string(line) + ": " + round + message);
}

// A thousand failure lines say what is wrong; a broken line inside nested repeat blocks could otherwise print
// millions (and take minutes doing it), burying the first ones.
constexpr int64_t kShownFailures = 1000;

void ScenarioContext::ReportFailure(const std::string& text) {
    // Counted before the test, so failure 1000 is still printed, failure 1001 prints the notice
    // once, and later ones print nothing but still reach the total in Finish.
    ++failed_;
    if (failed_ <= kShownFailures)
        Print(text);
    else if (failed_ == kShownFailures + 1)
        Print(file + ": more than " + std::to_string(kShownFailures) +
              " failures; the rest are counted, not shown");
}

void ScenarioContext::WaitUntil(std::function<bool()> pred, double maxSeconds, std::string expected,
                                std::function<std::string()> found) {
    // There is one slot for a condition, so a second WaitUntil within the same command replaces
    // the first. The line and round are kept so that a timeout is reported against the command
    // that began the wait.
    until_ = std::move(pred);
    untilLeft_ = maxSeconds;
    untilMessage_ = std::move(expected);
    untilFound_ = std::move(found);
    untilLine_ = line;
    untilRound_ = round;
}

void ScenarioContext::After(double seconds, std::function<void()> fn) {
    later_.push_back({seconds, std::move(fn)});
}

// ---- values ----

std::optional<CompareOp> ParseCompareOp(std::string_view s) {
    // Takes one whole word, so a script needs a blank after the operator: in `expect pref lives
    // >=3` the last two parts are a single word, and Parse refuses the line for having too few
    // arguments.
    if (s == "==") return CompareOp::Eq;
    if (s == "!=") return CompareOp::Ne;
    if (s == "<") return CompareOp::Lt;
    if (s == "<=") return CompareOp::Le;
    if (s == ">") return CompareOp::Gt;
    if (s == ">=") return CompareOp::Ge;
    return std::nullopt;
}

const char* CompareOpText(CompareOp op) {
    switch (op) {
        case CompareOp::Eq:
            return "==";
        case CompareOp::Ne:
            return "!=";
        case CompareOp::Lt:
            return "<";
        case CompareOp::Le:
            return "<=";
        case CompareOp::Gt:
            return ">";
        case CompareOp::Ge:
            return ">=";
    }
    return "?";
}

// Only == and != use the tolerance; the ordering operators are exact. A found 2.4995 is therefore
// both == 2.5 and < 2.5, while 2.502 is != 2.5.
bool Compare(double found, CompareOp op, double expected) {
    constexpr double kTolerance = 0.001;
    switch (op) {
        case CompareOp::Eq:
            return std::fabs(found - expected) <= kTolerance;
        case CompareOp::Ne:
            return std::fabs(found - expected) > kTolerance;
        case CompareOp::Lt:
            return found < expected;
        case CompareOp::Le:
            return found <= expected;
        case CompareOp::Gt:
            return found > expected;
        case CompareOp::Ge:
            return found >= expected;
    }
    return false;
}

// Drops the reason a number was refused; a caller that must report the reason or limits uses
// RealArg or WholeArg.
std::optional<double> ParseNumber(std::string_view s) {
    auto n = ParseReal(s);
    if (!n) return std::nullopt;
    return n.value;
}

std::string FormatNumber(double v) {
    // Large enough for both formats: the longest whole number here has 16 digits and a sign, and
    // %.6g stays shorter than that. The 0.0 below turns a negative zero into "0" instead of "-0".
    char buf[32];
    // Whole numbers a double holds exactly print in full: a 32-bit preference value is never rounded.
    if (v == std::floor(v) && std::fabs(v) <= 9007199254740992.0)
        std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    else
        std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

namespace {

// "is out of range (0 to 1000000)": the limits, as scenario messages print numbers.
template <typename Number>
std::string Refusal(const std::string& text, const char* what, NumberFault fault, Number lo, Number hi) {
    std::string out = std::string(what) + " '" + text + "' " + NumberFaultText(fault);
    // The limits are added only where they explain the refusal. They pass through double, which is
    // exact for the 32-bit and repeat limits used in this file.
    if (fault == NumberFault::OutOfRange)
        out += " (" + FormatNumber(static_cast<double>(lo)) + " to " + FormatNumber(static_cast<double>(hi)) +
               ")";
    return out;
}

}  // namespace

// Reports a bad argument itself, so that callers only have to return on nullopt; calling Fail
// again would count one mistake twice.
std::optional<double> RealArg(ScenarioContext& ctx, const std::string& text, const char* what, double lo,
                              double hi) {
    auto n = ParseReal(text, lo, hi);
    if (n) return n.value;
    ctx.Fail(Refusal(text, what, n.fault, lo, hi));
    return std::nullopt;
}

std::optional<int64_t> WholeArg(ScenarioContext& ctx, const std::string& text, const char* what, int64_t lo,
                                int64_t hi) {
    auto n = ParseWhole(text, lo, hi);
    if (n) return n.value;
    ctx.Fail(Refusal(text, what, n.fault, lo, hi));
    return std::nullopt;
}

// Needs args to hold at least at + 2 entries; a command ensures that through its minArgs. A bad
// operator or number counts as one failure and no comparison is made. With a found value of 2,
// `expect pref lives >= 3` reports "expected pref lives >= 3, found 2".
void ExpectCompare(ScenarioContext& ctx, const std::string& what, double found,
                   const std::vector<std::string>& args, std::size_t at) {
    auto op = ParseCompareOp(args[at]);
    if (!op) {
        ctx.Fail("'" + args[at] + "' is not a comparison (== != < <= > >=)");
        return;
    }
    auto expected = ParseNumber(args[at + 1]);
    if (!expected) {
        ctx.Fail("'" + args[at + 1] + "' is not a number");
        return;
    }
    ctx.Expect(Compare(found, *op, *expected),
               what + " " + CompareOpText(*op) + " " + FormatNumber(*expected), FormatNumber(found));
}

std::optional<std::vector<std::string>> SplitScenarioLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, so files with Windows line ends parse the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            // An empty pair of quotes still adds a word, an empty one, so it counts as an
            // argument. A # between quotes is plain text.
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            std::size_t end = i;
            // A quote or # ends a bare word even without a blank before it: ab"c d" gives the two
            // words ab and c d, and a#b gives only a.
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
                   line[end] != '"' && line[end] != '#')
                ++end;
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

// ---- scenario ----

void Scenario::RegisterCommand(ScenarioCommand cmd) {
    for (ScenarioCommand& c : Commands()) {
        if (c.words == cmd.words) {
            // Overwrites the entry in place, so its address stays the same and lines parsed
            // earlier run the new command. Their argument counts were checked against the old one.
            c = std::move(cmd);
            return;
        }
    }
    Commands().push_back(std::move(cmd));
}

void Scenario::RegisterCoreCommands() {
    // A second call returns at once, so it cannot put a core command back over one that has been
    // replaced since.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterTimeCommands();
    RegisterSceneCommands();
    RegisterInputCommands();
    RegisterStateCommands();
}

// Always returns a scenario, even one with errors; the caller asks ok(). After a bad line it
// carries on, so one pass reports the mistakes of the whole text. Bad lines are left out of
// lines_, so indexes there do not match line numbers, and each entry carries its own number for
// messages.
std::unique_ptr<Scenario> Scenario::Parse(const std::string& text, const std::string& name) {
    auto s = std::make_unique<Scenario>();
    s->name_ = name;
    std::istringstream in(text);
    std::string raw;
    std::vector<std::size_t> open;  // the repeat blocks not yet ended, innermost last
    for (int number = 1; std::getline(in, raw); ++number) {
        auto where = name + ":" + std::to_string(number) + ": ";
        auto words = SplitScenarioLine(raw);
        if (!words) {
            Print(where + "a quoted text is not closed");
            ++s->parseErrors_;
            continue;
        }
        if (words->empty()) continue;
        if ((*words)[0] == "repeat" || (*words)[0] == "end") {
            const bool start = (*words)[0] == "repeat";
            if (words->size() != (start ? 2u : 1u)) {
                Print(where + "'" + Join(*words) + "' does not fit: " + (start ? "repeat N" : "end"));
                ++s->parseErrors_;
                continue;
            }
            if (start) {
                auto n = ParseWhole((*words)[1], 0, kMaxRepeat);
                if (!n) {
                    Print(where + Refusal((*words)[1], "repeat count", n.fault, int64_t{0}, kMaxRepeat));
                    ++s->parseErrors_;
                    // The block is opened all the same, with no rounds, so that its `end` still
                    // finds a partner and one bad count does not bring a second error.
                    n.value = 0;
                }
                open.push_back(s->lines_.size());
                s->lines_.push_back({number, nullptr, {}, n.value, 0});
            } else if (open.empty()) {
                Print(where + "end without repeat");
                ++s->parseErrors_;
            } else {
                const std::size_t begin = open.back();
                open.pop_back();
                // The size is the index the end line gets in the next statement. For a repeat at
                // index 0 with one command at 1, the end is 2, so the start's jump becomes 2 and
                // the end's 0. Indexes are stored because lines_ may move its elements as it
                // grows.
                s->lines_[begin].jump = s->lines_.size();
                s->lines_.push_back({number, nullptr, {}, -1, begin});
            }
            continue;
        }
        const ScenarioCommand* cmd = Match(*words);
        if (!cmd) {
            Print(where + "unknown command '" + Join(*words) + "'");
            ++s->parseErrors_;
            continue;
        }
        // What follows the command's own words: `expect pref lives == 3` leaves lives, == and 3.
        std::vector<std::string> args(words->begin() + static_cast<std::ptrdiff_t>(cmd->words.size()),
                                      words->end());
        if (static_cast<int>(args.size()) < cmd->minArgs || static_cast<int>(args.size()) > cmd->maxArgs) {
            Print(where + "'" + Join(*words) + "' does not fit: " + cmd->usage);
            ++s->parseErrors_;
            continue;
        }
        // repeat keeps its default of -1, which together with a non-null cmd marks an ordinary
        // command for BeforeFrame.
        s->lines_.push_back({number, cmd, std::move(args)});
    }
    for (std::size_t begin : open) {
        // Points just past the last line, so a skipped block ends the script.
        s->lines_[begin].jump = s->lines_.size();
        Print(name + ":" + std::to_string(s->lines_[begin].number) + ": repeat without end");
        ++s->parseErrors_;
    }
    return s;
}

// Deferred actions come first, then a frame wait, a timed wait, a condition, and only then the
// next line. After a command runs, the loop starts again from the top, so a wait it has just set
// holds the script before another line is read. Lines that set no wait all run within one call,
// repeat blocks included.
bool Scenario::BeforeFrame(ScenarioContext& ctx) {
    ctx.file = name_;
    // Deferred actions (the release of `hold`) count down the time of the frame that ran since the last call.
    const double ran = ctx.granted_;
    // Cleared so that a frame is counted once: if this call lets no frame run, the next one
    // subtracts nothing.
    ctx.granted_ = 0;
    for (std::size_t i = 0; i < ctx.later_.size();) {
        ctx.later_[i].seconds -= ran;
        if (!ctx.TimeLeft(ctx.later_[i].seconds)) {
            // Moved out and erased before the call, so that an action which itself calls After
            // does not disturb an entry still in use. The index stays put because the next entry
            // has moved into this place.
            auto fn = std::move(ctx.later_[i].fn);
            ctx.later_.erase(ctx.later_.begin() + static_cast<std::ptrdiff_t>(i));
            fn();
        } else {
            ++i;
        }
    }
    for (;;) {
        if (ctx.waitFrames_ > 0) {
            --ctx.waitFrames_;
            return ctx.Grant();
        }
        // Waits and limits count the frames' own lengths, so they last the same at any frame rate.
        if (ctx.TimeLeft(ctx.waitSeconds_)) {
            // Taken off before the frame runs. With frames of 0.04 s, a wait of 0.1 s goes 0.1,
            // 0.06, 0.02, -0.02 and so holds three frames.
            ctx.waitSeconds_ -= ctx.frameSeconds;
            return ctx.Grant();
        }
        // Drops the remainder that TimeLeft let off; since that allowance scales with the frame
        // length, a shorter frame later could otherwise take it for time still to wait.
        ctx.waitSeconds_ = 0;
        if (ctx.until_) {
            if (ctx.until_()) {
                ctx.until_ = nullptr;
                ++ctx.passed_;
                continue;
            }
            if (ctx.TimeLeft(ctx.untilLeft_)) {
                ctx.untilLeft_ -= ctx.frameSeconds;
                return ctx.Grant();
            }
            // Cleared first, so the failed condition is not tested again; the script then goes on
            // with its next line.
            ctx.until_ = nullptr;
            ctx.line = ctx.untilLine_;
            ctx.round = ctx.untilRound_;
            ctx.Fail("expected " + ctx.untilMessage_ + ", found " +
                     (ctx.untilFound_ ? ctx.untilFound_() : "not so"));
            continue;
        }
        if (next_ >= lines_.size()) return false;
        // Moved on before the line is handled, so that the repeat and end cases below can set
        // next_ themselves.
        const std::size_t at = next_++;
        const Line& l = lines_[at];
        if (l.repeat == 0) {
            // A block with no rounds is skipped together with its end, so no round is opened that
            // the end would have to close.
            next_ = l.jump + 1;
        } else if (l.repeat > 0) {
            rounds_.push_back({at, 1, l.repeat});
        } else if (!l.cmd) {
            // There is always a round here: Parse stores only ends that have a start, and a start
            // with a count above 0 has pushed one. For `repeat 2` the first end raises the round
            // to 2 and goes back to the line after the start; the second raises it to 3 and closes
            // the block.
            Round& r = rounds_.back();
            if (++r.round <= r.of)
                next_ = r.start + 1;
            else
                rounds_.pop_back();
        } else {
            ctx.line = l.number;
            // Worked out before the command runs, since Expect, Fail and WaitUntil read it from
            // the context.
            ctx.round = RoundText();
            l.cmd->run(ctx, l.args);
        }
    }
}

// Nested blocks read from the outside in, as in "in round 2 of 5: in round 1 of 3: ".
std::string Scenario::RoundText() const {
    std::string out;
    for (const Round& r : rounds_)
        out += "in round " + std::to_string(r.round) + " of " + std::to_string(r.of) + ": ";
    return out;
}

bool Scenario::finished() const {
    return next_ >= lines_.size();
}

int Scenario::Finish(ScenarioContext& ctx) {
    // Parse errors count as failures, so a script with a bad line cannot end with status 0 even if
    // its other lines pass.
    const int64_t failed = ctx.failed_ + parseErrors_;
    Print(std::to_string(ctx.passed_) + " passed, " + std::to_string(failed) + " failed");
    return failed == 0 ? 0 : 1;
}

}  // namespace fw
