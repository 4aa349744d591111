#include "app/Options.h"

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
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        auto flag = [&](bool& field) {
            if (inlineValue) return false;
            field = true;
            return true;
        };
        if (name == "--help" || name == "-h") {
            if (!flag(o.help)) return fail(name + " takes no value");
        } else if (name == "--version") {
            if (!flag(o.version)) return fail(name + " takes no value");
        } else if (name == "--headless") {
            if (!flag(o.headless)) return fail(name + " takes no value");
        } else if (name == "--offline") {
            if (!flag(o.offline)) return fail(name + " takes no value");
        } else if (name == "--touch-controls") {
            if (!flag(o.touchControls)) return fail(name + " takes no value");
        } else if (name == "--dt" || name == "--seconds" || name == "--screenshot-at") {
            if (!takeValue()) return fail(name + " needs a number of seconds");
            const bool dt = name == "--dt";
            auto n = dt ? fw::ParseReal(value, kMinDt, 1) : fw::ParseReal(value, 0, kMaxSeconds);
            if (!n)
                return fail(Refusal(
                    name,
                    dt ? "a frame time from 0.0001 to 1 second" : "a number of seconds from 0 to 1000000",
                    value));
            if (dt)
                o.dt = static_cast<float>(n.value);
            else if (name == "--seconds")
                o.seconds = n.value;
            else
                o.screenshotAt = n.value;
        } else if (name == "--frames") {
            if (!takeValue()) return fail("--frames needs a number of frames");
            auto n = fw::ParseWhole(value, 0, kMaxFrames);
            if (!n) return fail(Refusal(name, "a whole number of frames from 0 to 1000000000", value));
            o.frames = n.value;
        } else if (name == "--width" || name == "--height") {
            if (!takeValue()) return fail(name + " needs a number of pixels");
            auto n = fw::ParseWhole(value, 64, 16384);
            if (!n) return fail(Refusal(name, "a number of pixels from 64 to 16384", value));
            (name == "--width" ? o.width : o.height) = static_cast<int>(n.value);
        } else if (name == "--vsync") {
            if (!takeValue() || (value != "0" && value != "1")) return fail("--vsync needs 0 or 1");
            o.vsync = value == "1";
        } else if (name == "--quality") {
            if (!takeValue() || (value != "low" && value != "medium" && value != "high"))
                return fail("--quality needs low, medium or high");
            o.quality = value;
        } else if (name == "--bench") {
            if (!flag(o.bench)) return fail(name + " takes no value");
        } else if (name == "--pass-times") {
            if (!flag(o.passTimes)) return fail(name + " takes no value");
        } else if (name == "--prefs" || name == "--scene" || name == "--scenario" || name == "--screenshot") {
            if (!takeValue() || value.empty()) return fail(name + " needs a value");
            if (name == "--prefs")
                o.prefs = value;
            else if (name == "--scene")
                o.scene = value;
            else if (name == "--scenario")
                o.scenario = value;
            else
                o.screenshot = value;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    if (o.screenshotAt && o.screenshot.empty()) return fail("--screenshot-at needs --screenshot PATH");
    // A headless run draws nothing, so there is no picture to write: say so now, not after the run.
    if (o.headless && !o.screenshot.empty())
        return fail("--screenshot needs a window; it does not work with --headless");
    if (o.passTimes && !o.bench) return fail("--pass-times needs --bench");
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
  --vsync 0|1          1 (default): wait for the display between frames; 0: draw as fast as possible
  --quality Q          low, medium or high: picture quality, kept in the saves (default: the saved one)
  --bench              time every frame; at the end print the frame rate (median, slowest 5 %)
  --pass-times         with --bench: also time each render pass (waits for each, so frames get slower)
  --help               show this text
  --version            show the version

Saves: $XDG_DATA_HOME/freewheel/prefs.db (else ~/.local/share/freewheel/prefs.db).
Log:   freewheel.log in the same folder, and standard error.
)";
}

std::string VersionText() {
    return std::string("freewheel ") + FW_VERSION + "\n";
}

}  // namespace app
