#include "app/Options.h"

#include "engine/core/Parse.h"

namespace app {
namespace {

bool ToNumber(const std::string& s, double& out) {
    auto n = fw::ParseReal(s);
    if (n) out = n.value;
    return static_cast<bool>(n);
}

bool ToInteger(const std::string& s, long long& out) {
    auto n = fw::ParseWhole(s);
    if (n) out = n.value;
    return static_cast<bool>(n);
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
        double number = 0;
        long long integer = 0;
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
            if (!ToNumber(value, number))
                return fail(name + " needs a number of seconds, not '" + value + "'");
            if (name == "--dt") {
                if (!(number > 0 && number <= 1)) return fail("--dt must be above 0 and at most 1 second");
                o.dt = static_cast<float>(number);
            } else if (number < 0) {
                return fail(name + " must not be negative");
            } else if (name == "--seconds") {
                o.seconds = number;
            } else {
                o.screenshotAt = number;
            }
        } else if (name == "--frames") {
            if (!takeValue()) return fail("--frames needs a number of frames");
            if (!ToInteger(value, integer) || integer < 0)
                return fail("--frames needs a whole number of frames, not '" + value + "'");
            o.frames = integer;
        } else if (name == "--width" || name == "--height") {
            if (!takeValue()) return fail(name + " needs a number of pixels");
            if (!ToInteger(value, integer) || integer < 64 || integer > 16384)
                return fail(name + " needs a number of pixels from 64 to 16384, not '" + value + "'");
            (name == "--width" ? o.width : o.height) = static_cast<int>(integer);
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
    return r;
}

std::string HelpText() {
    return R"(Usage: freewheel [OPTIONS]
A 3D bicycle riding game.

  --headless           run without window or sound at a fixed frame time, as fast as the machine allows
  --dt S               headless frame time in seconds (default 1/60)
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
