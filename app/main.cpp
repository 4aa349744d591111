// freewheel: the game's one executable.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "engine/platform/Application.h"
#include "engine/platform/Browser.h"

namespace {

// The page waits for the end of every run, one that ends before it starts included (desktop: nothing).
int Ended(int status) {
    fw::ReportExitToPage(status);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A file-size limit (ulimit -f) must not end the game: a write past it then fails with EFBIG, which the
    // preference store and the file layer treat like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    fw::KeepLargeBlocksApart();
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "freewheel: %s\nTry 'freewheel --help' for more information.\n",
                     parsed.error.c_str());
        return Ended(2);
    }
    if (parsed.options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return Ended(0);
    }
    if (parsed.options.version) {
        std::fputs(app::VersionText().c_str(), stdout);
        return Ended(0);
    }
    return app::Run(parsed.options);
}
