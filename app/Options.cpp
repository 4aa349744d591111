#include "app/Options.h"

#include <optional>
#include <string_view>

#include "engine/core/Parse.h"

namespace app {
namespace {

// Limits of a run: a frame of at least a tenth of a millisecond (a shorter one rounds to nothing in the
// game's 32-bit times and the run would never advance), at most a million seconds (about eleven days) and a
// billion frames.
constexpr double kMinDt = 0.0001;
constexpr double kMaxSeconds = 1e6;
constexpr long long kMaxFrames = 1000000000;

// "needs a whole number of frames from 0 to 1000000000, not '2.5'"-style errors name the option and the
// limits.
std::string Refusal(const std::string& name, const std::string& needs, const std::string& value) {
    return name + " needs " + needs + ", not '" + value + "'";
}

// The options, as three tables: flags (no value), texts (any value but an empty one) and values that are read
// and checked. An option that takes a value accepts "--name VALUE" and "--name=VALUE".
struct FlagOption {
    std::string_view name;
    bool Options::*field;
};
constexpr FlagOption kFlags[] = {
    {"--help", &Options::help},       {"-h", &Options::help},
    {"--version", &Options::version}, {"--headless", &Options::headless},
    {"--offline", &Options::offline}, {"--touch-controls", &Options::touchControls},
    {"--bench", &Options::bench},     {"--pass-times", &Options::passTimes},
};

struct TextOption {
    std::string_view name;
    std::string Options::*field;
};
constexpr TextOption kTexts[] = {
    {"--prefs", &Options::prefs},
    {"--scene", &Options::scene},
    {"--scenario", &Options::scenario},
    {"--screenshot", &Options::screenshot},
};

// apply returns the error for a bad value, or "" when the value is good.
struct ValueOption {
    std::string_view name;
    const char* needs;  // for the error when the value is missing: "NAME needs <needs>"
    std::string (*apply)(Options& o, const std::string& name, const std::string& value);
};

std::string Seconds(std::optional<double>& field, const std::string& name, const std::string& value) {
    auto n = fw::ParseReal(value, 0, kMaxSeconds);
    if (!n) return Refusal(name, "a number of seconds from 0 to 1000000", value);
    field = n.value;
    return "";
}

std::string Pixels(int& field, const std::string& name, const std::string& value) {
    auto n = fw::ParseWhole(value, 64, 16384);
    if (!n) return Refusal(name, "a number of pixels from 64 to 16384", value);
    field = static_cast<int>(n.value);
    return "";
}

const ValueOption kValues[] = {
    {"--dt", "a number of seconds",
     [](Options& o, const std::string& name, const std::string& value) {
         auto n = fw::ParseReal(value, kMinDt, 1);
         if (!n) return Refusal(name, "a frame time from 0.0001 to 1 second", value);
         o.dt = static_cast<float>(n.value);
         return std::string();
     }},
    {"--seconds", "a number of seconds",
     [](Options& o, const std::string& name, const std::string& value) {
         return Seconds(o.seconds, name, value);
     }},
    {"--screenshot-at", "a number of seconds",
     [](Options& o, const std::string& name, const std::string& value) {
         return Seconds(o.screenshotAt, name, value);
     }},
    {"--frames", "a number of frames",
     [](Options& o, const std::string& name, const std::string& value) {
         auto n = fw::ParseWhole(value, 0, kMaxFrames);
         if (!n) return Refusal(name, "a whole number of frames from 0 to 1000000000", value);
         o.frames = n.value;
         return std::string();
     }},
    {"--width", "a number of pixels",
     [](Options& o, const std::string& name, const std::string& value) {
         return Pixels(o.width, name, value);
     }},
    {"--height", "a number of pixels",
     [](Options& o, const std::string& name, const std::string& value) {
         return Pixels(o.height, name, value);
     }},
    {"--pixel-ratio", "a number from 1 to 4",
     [](Options& o, const std::string& name, const std::string& value) {
         auto n = fw::ParseReal(value, 1, 4);
         if (!n) return Refusal(name, "a number from 1 to 4", value);
         o.pixelRatio = n.value;
         return std::string();
     }},
    {"--vsync", "0 or 1",
     [](Options& o, const std::string&, const std::string& value) {
         if (value != "0" && value != "1") return std::string("--vsync needs 0 or 1");
         o.vsync = value == "1";
         return std::string();
     }},
    {"--quality", "low, medium or high",
     [](Options& o, const std::string&, const std::string& value) {
         if (value != "low" && value != "medium" && value != "high")
             return std::string("--quality needs low, medium or high");
         o.quality = value;
         return std::string();
     }},
};

template <class Table>
auto Find(const Table& table, const std::string& name) -> decltype(&table[0]) {
    for (const auto& option : table)
        if (option.name == name) return &option;
    return nullptr;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a value accept "--name VALUE" and "--name=VALUE".
        std::string name = a, value;
        bool inlineValue = false;
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        // The next word is the value unless it is an option itself: "--prefs --headless" lacks its value.
        // A value that starts with dashes is given as "--name=VALUE".
        std::string lacking;  // what stands where the value should be, for the error
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            if (const std::string& next = args[i + 1]; next.rfind("--", 0) == 0 || next == "-h") {
                lacking = ", not the option '" + next + "'";
                return false;
            }
            value = args[++i];
            return true;
        };
        if (const FlagOption* flag = Find(kFlags, name)) {
            if (inlineValue) return fail(name + " takes no value");
            o.*flag->field = true;
        } else if (const TextOption* text = Find(kTexts, name)) {
            if (!takeValue() || value.empty()) return fail(name + " needs a value" + lacking);
            o.*text->field = value;
        } else if (const ValueOption* option = Find(kValues, name)) {
            if (!takeValue()) return fail(name + " needs " + option->needs + lacking);
            if (std::string error = option->apply(o, name, value); !error.empty()) return fail(error);
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    if (o.screenshotAt && o.screenshot.empty()) return fail("--screenshot-at needs --screenshot PATH");
    // A headless run draws nothing, so there is no picture to write: say so now, not after the run.
    if (o.headless && !o.screenshot.empty())
        return fail("--screenshot needs a window; it does not work with --headless");
    if (o.passTimes && !o.bench) return fail("--pass-times needs --bench");
    // A window has the screen's own ratio.
    if (o.pixelRatio != 1.0 && !o.headless) return fail("--pixel-ratio needs --headless");
    return r;
}

std::string HelpText() {
    return R"(Usage: freewheel [OPTIONS]
A 3D bicycle riding game.

  --headless           run without window or sound at a fixed frame time, as fast as the machine allows
  --dt S               headless frame time in seconds, 0.0001 to 1 (default 1/60)
  --prefs PATH         preference store file (default: the data folder's prefs.db; ":memory:" keeps nothing)
  --offline            the network counts as not reachable
  --scene NAME         start in scene NAME instead of the boot scene (Boot, MainMenu, GamePlay, TestGround)
  --seconds S          stop after S seconds of game time (frames times frame time)
  --frames N           stop after N frames
  --scenario FILE      run a scenario file; prints "N passed, N failed" and exits 1 when anything failed
  --screenshot PATH    write a PNG of the last frame (or of the frame at --screenshot-at)
  --screenshot-at S    when to take the screenshot, seconds into the run
  --touch-controls     show the on-screen sticks and buttons
  --width W, --height H  window size in pixels (default 1280x720)
  --pixel-ratio R        with --headless: pixels per point, as on a high-density phone (default 1)
  --vsync 0|1          1 (default): wait for the display between frames; 0: draw as fast as possible
  --quality Q          low, medium or high: picture quality, kept in the saves (default: the saved one)
  --bench              time every frame; at the end print the frame rate (median, slowest 5 %)
  --pass-times         with --bench: also time each render pass (waits for each, so frames get slower)
  --help               show this text
  --version            show the version

Saves: $XDG_DATA_HOME/freewheel/prefs.db (else ~/.local/share/freewheel/prefs.db).
Log:   freewheel.log in the same folder (the last five sessions), and standard error.
)";
}

std::vector<std::string> OptionNames() {
    std::vector<std::string> names;
    for (const auto& o : kFlags) names.emplace_back(o.name);
    for (const auto& o : kTexts) names.emplace_back(o.name);
    for (const auto& o : kValues) names.emplace_back(o.name);
    return names;
}

std::string VersionText() {
    return std::string("freewheel ") + FW_VERSION + "\n";
}

}  // namespace app
