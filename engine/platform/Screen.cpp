/*
 * Holds the sleep timeout, the full-screen flag and the frame-rate flag. The first two each have
 * one listener, which gets the stored value when it registers, so values set before the back end
 * is ready are not lost.
 */
#include "engine/platform/Screen.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace fw {
namespace {
int gTimeout = kSleepSystemSetting;
std::function<void(int)> gListener;
bool gFullScreen = false;
std::function<void(bool)> gFullScreenListener;
bool gFrameRate = false;
}  // namespace

void SetSleepTimeout(int value) {
    // The two named negatives pass first; of the rest, 0 and -3 are refused and 30 is kept.
    if (value != kSleepNever && value != kSleepSystemSetting && value <= 0) {
        Log::Error("Refusing screen sleep timeout " + std::to_string(value) +
                   ": expected -1 (never), -2 (system setting) or a number of seconds");
        return;
    }
    gTimeout = value;
    // Unlike SetFullScreen, this passes on a repeated value too.
    if (gListener) gListener(value);
}

int SleepTimeout() {
    return gTimeout;
}

void SetSleepTimeoutListener(std::function<void(int)> listener) {
    gListener = std::move(listener);
    if (gListener) gListener(gTimeout);
}

void SetFullScreen(bool on) {
    // Compared before the store below, which would hide the change.
    const bool changed = on != gFullScreen;
    gFullScreen = on;
    if (changed && gFullScreenListener) gFullScreenListener(on);
}

bool FullScreen() {
    return gFullScreen;
}

void SetFullScreenListener(std::function<void(bool)> listener) {
    gFullScreenListener = std::move(listener);
    if (gFullScreenListener) gFullScreenListener(gFullScreen);
}

void SetFrameRateShown(bool on) {
    gFrameRate = on;
}

bool FrameRateShown() {
    return gFrameRate;
}

}  // namespace fw
