#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

#include "engine/platform/Lifecycle.h"
#endif

#include <algorithm>

namespace fw {
namespace {
int vibrations = 0;
}  // namespace

int VibrationsAsked() {
    return vibrations;
}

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

void KeepScreenOn(bool on) {
    static int asked = -1;
    if (asked == (on ? 1 : 0)) return;
    asked = on ? 1 : 0;
    EM_ASM({
        if (typeof fwKeepScreenOn === 'function') fwKeepScreenOn($0);
    }, asked);
}

void ReportTargetsToPage(const std::string& json) {
    EM_ASM({
        if (typeof fwGameTargets === 'function') fwGameTargets(UTF8ToString($0));
    }, json.c_str());
}

void TellPageLanguage(std::string_view code) {
    static std::string told;
    if (told == code) return;
    told = std::string(code);
    EM_ASM({
        if (typeof fwUseLanguage === 'function') fwUseLanguage(UTF8ToString($0));
    }, told.c_str());
}

void Vibrate(int milliseconds) {
    ++vibrations;
    EM_ASM({
        if (typeof fwVibrate === 'function') fwVibrate($0);
    }, std::clamp(milliseconds, 1, 1000));
}

// clang-format on
#else

bool InBrowser() {
    return false;
}
void CommitDataDir() {}
std::string BrowserStorageProblem() {
    return {};
}
void ReportExitToPage(int) {}
void KeepScreenOn(bool) {}
void ReportTargetsToPage(const std::string&) {}
void TellPageLanguage(std::string_view) {}
void Vibrate(int) {
    ++vibrations;
}

#endif

}  // namespace fw

#ifdef __EMSCRIPTEN__
// The page covers the game while the phone is held upright (web/shell.html): the game hears it as the
// background, so a ride pauses and the sound stops until the phone is turned back.
extern "C" EMSCRIPTEN_KEEPALIVE void fw_page_covered(int covered) {
    fw::SetInBackground(covered != 0);
}
#endif
