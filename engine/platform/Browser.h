#pragma once
// What the game asks of the web page it runs in. On the desktop every call does nothing.

#include <string>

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
/// Tells the page that the run ended with `status` (the scenario tests wait for it). Desktop: nothing.
void ReportExitToPage(int status);

}  // namespace fw
