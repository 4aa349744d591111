#pragma once
// The command line of the freewheel program.

#include <optional>
#include <string>
#include <vector>

namespace app {

/// What the command line asks for.
struct Options {
    bool headless = false;            ///< no window, no sound device, fixed frame time
    float dt = 1.0f / 60.0f;          ///< headless frame time, seconds
    std::string prefs;                ///< preference store file; empty = the default (a scenario: in memory)
    bool offline = false;             ///< network reachability forced to "not reachable"
    std::string scene;                ///< start scene instead of the boot scene
    std::optional<double> seconds;    ///< stop after this much real (headless: simulated) time
    std::optional<long long> frames;  ///< stop after this many frames
    std::string scenario;             ///< scenario file to run
    std::string screenshot;           ///< PNG written at screenshotAt (default: the last frame)
    std::optional<double> screenshotAt;  ///< seconds into the run for the screenshot
    bool touchControls = false;          ///< show the on-screen controls
    int width = 1280, height = 720;      ///< window size, pixels
    double pixelRatio = 1.0;             ///< headless: pixels per point the layout is measured at (1..4)
    bool vsync = true;       ///< wait for the display between frames (0: draw as fast as possible)
    std::string quality;     ///< "low", "medium" or "high"; empty = the stored choice
    bool bench = false;      ///< time every frame and print the frame-time figures at the end
    bool passTimes = false;  ///< with --bench: also time each render pass (slows the frames)
    bool help = false;
    bool version = false;  ///< print the version and end
};

/// The result of parsing: options, or a one-line error.
struct ParseResult {
    Options options;
    std::string error;  ///< empty when the command line is good
};

/// Parses argv (without the program name).
ParseResult ParseOptions(const std::vector<std::string>& args);
/// The text --help prints.
std::string HelpText();
/// Every option name the parser takes ("--headless", "-h", ...), from its tables: the help text and the
/// manual page (written from the help text) must list each one.
std::vector<std::string> OptionNames();
/// The text --version prints: "freewheel VERSION" and a newline.
std::string VersionText();

}  // namespace app
