#pragma once
// Screen sleep: how long the display may stay idle before the system dims or blanks it.

#include <functional>

namespace fw {

/// Sleep timeout value: the screen never sleeps while the game runs.
constexpr int kSleepNever = -1;
/// Sleep timeout value: the system's own setting applies (the start value).
constexpr int kSleepSystemSetting = -2;

/// Sets the sleep timeout: kSleepNever, kSleepSystemSetting or a number of idle seconds (> 0). Any other
/// value is refused with an error line and the timeout stays as it was. The listener hears every accepted
/// value.
void SetSleepTimeout(int value);
/// The current sleep timeout (kSleepSystemSetting until set).
int SleepTimeout();
/// The back end's hook that applies the timeout to the display; called at once with the current value and
/// then on every accepted SetSleepTimeout. An empty function removes the hook.
void SetSleepTimeoutListener(std::function<void(int)> listener);

/// Shows the game on the whole screen (true) or in a window; the window back end follows at once.
void SetFullScreen(bool on);
/// True while the game asks for the whole screen (false until set).
bool FullScreen();
/// The back end's hook that puts the window on the whole screen or back; called at once with the current
/// value and then on every change. An empty function removes the hook.
void SetFullScreenListener(std::function<void(bool)> listener);
/// Shows the frame-rate figures over the game (frames a second, frame time, draw calls) or hides them.
void SetFrameRateShown(bool on);
/// True while the frame-rate figures are shown (false until set).
bool FrameRateShown();

}  // namespace fw
