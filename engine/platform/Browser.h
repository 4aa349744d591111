#pragma once
// What the game asks of the web page it runs in. On the desktop every call does nothing.

#include <string>
#include <string_view>

namespace fw {

/// True when the program runs in a web browser.
bool InBrowser();
/// Starts copying the data folder (the preference store) to the browser's persistent storage when a file in it
/// changed since the last copy; called after every frame. A copy still under way is followed by one more.
/// Desktop: nothing.
void CommitDataDir();
/// Empty when the page could keep the data folder across visits; else why not (storage refused, private
/// window): the game then keeps its progress in memory only.
std::string BrowserStorageProblem();
/// Tells the page that the run ended with `status` (the scenario tests wait for it); the page then says that
/// the game was left and offers to play again. Desktop: nothing.
void ReportExitToPage(int status);
/// Asks the page to keep the screen on (the Screen Wake Lock, while the page is in front) or lets it dim
/// again; only a change reaches the page. Desktop: nothing (the sleep timeout alone decides there).
void KeepScreenOn(bool on);
/// Hands the page the game's pointer targets and what its top layer draws, as JSON {"targets": [...],
/// "drawn": [...]} of {name, x, y, w, h} in CSS pixels from the top left, for the page's own layout check
/// (window.fwTargets). Desktop: nothing.
void ReportTargetsToPage(const std::string& json);
/// Tells the page the language the game's texts are in ("de", "pt-BR", ...), so that the page's own notices
/// (web/shell.html) read in it from then on; only a change reaches the page. Desktop: nothing.
void TellPageLanguage(std::string_view code);
/// A short vibration of `milliseconds` (1..1000) where the device has a motor. Desktop: nothing.
void Vibrate(int milliseconds);
/// How many vibrations were asked for since the program started (kept on the desktop too, for tests).
int VibrationsAsked();

}  // namespace fw
