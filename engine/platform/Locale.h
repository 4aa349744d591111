#pragma once
// The languages the player's system prefers, best first.

#include <string>
#include <vector>

namespace fw {

/// The system's preferred locales, best first ("de_DE", "pt_BR", "en"): FW_LANG when set stands first, then
/// what SDL gives (the desktop's settings, the phone's, the browser's languages in the page). A headless run
/// gives only FW_LANG, so tests and scenarios read English whatever the machine's locale.
std::vector<std::string> PreferredLocales();
/// Headless runs leave the machine's locale out (the application's call).
void SetSystemLocalesIgnored(bool ignored);

}  // namespace fw
