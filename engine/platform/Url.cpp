#include "engine/platform/Url.h"

// A Linux desktop opens addresses with xdg-open; every other platform (Android, other desktops, the browser)
// has SDL_OpenURL, which hands the address to the system.
#if defined(__linux__) && !defined(__ANDROID__)
#define FW_XDG_OPEN 1
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <SDL.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

#ifdef FW_XDG_OPEN
extern char** environ;
#endif

namespace fw {
namespace {
constexpr std::size_t kMaxUrlBytes = 2048;
constexpr std::size_t kMaxShownBytes = 160;  // of a refused address, in the error line

#ifdef FW_XDG_OPEN
struct Pending {
    pid_t pid;
    std::string address;
};
#endif

struct State {
    std::function<bool(std::string_view)> opener;  // empty: the default launcher
    std::vector<std::string> opened;
#ifdef FW_XDG_OPEN
    std::vector<Pending> pending;
#endif
};
State& S() {
    static State s;
    return s;
}

// A refused address as it may be written into the log: printable ASCII as is, other bytes as \xNN, cut short.
std::string Shown(std::string_view address) {
    std::string out;
    for (std::size_t i = 0; i < address.size() && i < kMaxShownBytes; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        // The backslash is escaped too, as \x5C, so a literal one can't be mistaken for the start
        // of an escape.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    if (address.size() > kMaxShownBytes) out += "...";
    return out;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Unreserved, reserved (general and sub-delimiters) and '%' of a web address; everything else must be
// escaped.
bool IsUrlChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also matches the terminating zero of its list, so a zero byte has to be ruled out
    // separately.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// Folds only `s`, and only ASCII letters, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Empty when `address` may be opened, else why not.
std::string Refusal(std::string_view address) {
    if (address.empty()) return "the address is empty";
    if (address.size() > kMaxUrlBytes) return "the address is longer than 2048 bytes";
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (!IsUrlChar(c))
            return "the address holds a character a web address may not hold (byte " + std::to_string(i) +
                   ")";
        if (c == '%' && (i + 2 >= address.size() || !IsHex(address[i + 1]) || !IsHex(address[i + 2])))
            return "the address holds a broken %-escape (byte " + std::to_string(i) + ")";
    }
    std::size_t rest;
    if (StartsWithNoCase(address, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(address, "http://")) {
        rest = 7;
    } else {
        return "only http:// and https:// addresses are opened";
    }
    std::string_view authority = address.substr(rest);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return "the address has a broken [host]";
        host = host.substr(1, close - 1);
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty()) return "the address has no host";
    return {};
}

#ifndef FW_XDG_OPEN
// Hands the address to the system's own opener.
bool DefaultLaunch(std::string_view address) {
    if (IsHeadless()) return true;  // a headless run never starts a browser; the address is still recorded
    const std::string argument(address);
    if (SDL_OpenURL(argument.c_str()) != 0) {
        Log::Error("Could not open " + argument + ": " + SDL_GetError());
        return false;
    }
    return true;
}
#else
// Starts "xdg-open ADDRESS" without a shell and without waiting for it.
bool DefaultLaunch(std::string_view address) {
    if (IsHeadless()) return true;  // a headless run never starts a browser; the address is still recorded
    // The address is the opener's one argument: no shell ever sees it.
    std::string program = "xdg-open";
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The opener starts with no blocked signals and the usual handling of the ones a game may change.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error("Could not start xdg-open for " + argument + ": " + std::strerror(rc));
        return false;
    }
    S().pending.push_back({pid, std::move(argument)});
    return true;
}
#endif
}  // namespace

bool IsOpenableUrl(std::string_view address) {
    return Refusal(address).empty();
}

bool OpenURL(std::string_view address) {
    PollUrlOpeners();
    // A refused address may hold any bytes, so it is logged through Shown; past this check it is
    // plain printable ASCII and is logged as it is.
    if (std::string why = Refusal(address); !why.empty()) {
        Log::Error("Refusing to open " + Shown(address) + ": " + why);
        return false;
    }
    Log::Info("Opening " + std::string(address));
    State& s = S();
    bool ok = false;
    // An exception from a custom opener ends here as a logged failure and a false result, and the
    // address is not recorded.
    try {
        ok = s.opener ? s.opener(address) : DefaultLaunch(address);
    } catch (const std::exception& e) {
        Log::Error("Could not open " + std::string(address) + ": " + e.what());
        ok = false;
    } catch (...) {
        Log::Error("Could not open " + std::string(address) + ": unknown failure");
        ok = false;
    }
    if (ok) s.opened.emplace_back(address);
    return ok;
}

void SetUrlOpener(std::function<bool(std::string_view)> opener) {
    S().opener = std::move(opener);
}

const std::vector<std::string>& OpenedUrls() {
    return S().opened;
}

void ClearOpenedUrls() {
    S().opened.clear();
}

void PollUrlOpeners() {
#ifdef FW_XDG_OPEN
    auto& pending = S().pending;
    for (std::size_t i = 0; i < pending.size();) {
        int status = 0;
        const pid_t r = waitpid(pending[i].pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        if (r == pending[i].pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                Log::Error("xdg-open could not open " + pending[i].address + ": it exited with status " +
                           std::to_string(WEXITSTATUS(status)));
            } else if (WIFSIGNALED(status)) {
                Log::Error("xdg-open for " + pending[i].address + " was ended by signal " +
                           std::to_string(WTERMSIG(status)));
            }
        }
        // Reaped now, or already gone (ECHILD: reaped elsewhere or SIGCHLD ignored): either way not pending.
        pending.erase(pending.begin() + static_cast<long>(i));
    }
#endif
}

std::size_t PendingUrlOpeners() {
#ifdef FW_XDG_OPEN
    return S().pending.size();
#else
    return 0;  // SDL_OpenURL leaves no process of ours behind
#endif
}

}  // namespace fw
