#pragma once
// Opening web addresses (the menu's links) in the system's browser.
//
// Only absolute http:// and https:// addresses with a host are opened; other schemes (mailto:, file:,
// javascript:, store schemes) are refused. An address must be at most 2048 bytes of the characters a web
// address may hold unencoded (letters, digits and - . _ ~ : / ? # [ ] @ ! $ & ' ( ) * + , ; = and %XX
// escapes): no spaces, control characters, quotes, backslashes or bytes above 127.
//
// On other platforms than the Linux desktop the default launcher is SDL_OpenURL, after the same checks.
// On the Linux desktop the default launcher starts "xdg-open" with the address as its single argument through
// posix_spawnp, never through a shell, with stdin on /dev/null. It does not wait: the children are reaped
// without blocking by PollUrlOpeners(), which the application calls every frame (and OpenURL calls too); an
// opener that ends with a failure status gets an error line then. In a headless run the default launcher
// starts nothing and only records the address. Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// Opens `address` with the current launcher after checking it (see above). Logs "Opening <address>".
/// Returns false, with an error line, when the address is refused or the launcher fails.
bool OpenURL(std::string_view address);
/// True when OpenURL would accept `address` (the checks above, without opening anything).
bool IsOpenableUrl(std::string_view address);
/// Replaces the launcher (tests and headless runs record addresses instead of launching); it gets only
/// checked addresses and returns whether it opened it. An empty function goes back to the default launcher.
void SetUrlOpener(std::function<bool(std::string_view)> opener);
/// Addresses opened successfully in this run, oldest first.
const std::vector<std::string>& OpenedUrls();
/// Empties OpenedUrls() (tests, scenarios).
void ClearOpenedUrls();
/// Reaps opener processes that have ended, without waiting; logs an error line for each that failed.
void PollUrlOpeners();
/// Opener processes started by the default launcher that have not been reaped yet.
std::size_t PendingUrlOpeners();

}  // namespace fw
