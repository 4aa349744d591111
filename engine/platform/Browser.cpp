#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

namespace fw {

#ifdef __EMSCRIPTEN__
// The JavaScript inside EM_ASM is not C++: the formatter would break its operators.
// clang-format off

bool InBrowser() { return true; }

void CommitDataDir() {
    // The page's fwCommitData (web/shell.html) runs one IndexedDB copy at a time and repeats once when asked
    // again meanwhile.
    EM_ASM({
        if (typeof fwCommitData === 'function') fwCommitData();
    });
}

std::string BrowserStorageProblem() {
    char* text = reinterpret_cast<char*>(EM_ASM_INT({
        const t = (typeof fwStorageProblem === 'string') ? fwStorageProblem : '';
        if (!t) return 0;
        const n = lengthBytesUTF8(t) + 1;
        const p = _malloc(n);
        stringToUTF8(t, p, n);
        return p;
    }));
    if (!text) return {};
    std::string s(text);
    std::free(text);
    return s;
}

void ReportExitToPage(int status) {
    EM_ASM({
        if (typeof fwRunEnded === 'function') fwRunEnded($0);
    }, status);
}

// clang-format on
#else

bool InBrowser() { return false; }
void CommitDataDir() {}
std::string BrowserStorageProblem() { return {}; }
void ReportExitToPage(int) {}

#endif

}  // namespace fw
