#include "engine/platform/Paths.h"

// A Linux desktop keeps the XDG folders it always had (saves made there keep working); every other platform
// asks SDL where a program may keep its data.
#if defined(__linux__) && !defined(__ANDROID__)
#define FW_XDG_DATA 1
#include <pwd.h>
#include <unistd.h>
#else
#include <SDL.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace fw {
namespace {
namespace fs = std::filesystem;

struct State {
    std::mutex mutex;
    std::string dataDir;    // empty: the default
    std::string assetsDir;  // empty: the search
    std::string foundAssetsDir;
    bool searchedAssets = false;
    bool reportedNoHome = false;
};
State& S() {
    static State s;
    return s;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// `base` + "/" + `leaf`, without doubling a trailing slash.
std::string Join(std::string base, const std::string& leaf) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty()) return leaf;
    if (base == "/") return base + leaf;
    return base + "/" + leaf;
}

#ifdef FW_XDG_DATA
std::string HomeFromUserDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string XdgDataDir(State& s) {
    // Relative values of XDG_DATA_HOME are invalid and ignored, as the base-directory convention says.
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return Join(xdg, "freewheel");
    std::string home = Env("HOME");
    if (home.empty()) home = HomeFromUserDatabase();
    if (home.empty()) {
        if (!s.reportedNoHome) {
            Log::Error("No home folder is known; keeping the game's data in ./freewheel");
            s.reportedNoHome = true;
        }
        return "freewheel";
    }
    return Join(Join(home, ".local/share"), "freewheel");
}
#endif

// The folder holding the running program; empty when it cannot be told.
std::string ProgramDir() {
#ifdef FW_XDG_DATA
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
#else
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir = base;
    SDL_free(base);
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir;
#endif
}

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// True when `inner` is `outer` or lies inside it, both taken as real paths.
bool IsInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const std::string a = fs::weakly_canonical(inner, ec).string();
    if (ec) return false;
    std::string b = fs::weakly_canonical(outer, ec).string();
    if (ec || b.empty()) return false;
    while (b.size() > 1 && b.back() == '/') b.pop_back();
    if (b == "/") return true;
    return a == b || (a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '/');
}

std::string SearchAssets() {
#ifdef __ANDROID__
    return "";  // the package's own assets, which SDL_RWops reads by relative path
#elif defined(FW_SOURCE_ASSETS) && defined(FW_BUILD_DIR)
    return FindAssetsDir(ProgramDir(), FW_BUILD_DIR, FW_SOURCE_ASSETS);
#else
    return FindAssetsDir(ProgramDir(), "", "");
#endif
}
}  // namespace

std::string DataDir() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.dataDir.empty()) return s.dataDir;
#ifdef FW_XDG_DATA
    return XdgDataDir(s);
#else
    char* pref = SDL_GetPrefPath("", "freewheel");
    std::string dir = DataDirFromPrefPath(pref);
    SDL_free(pref);
    return dir;
#endif
}

std::string DataDirFromPrefPath(const char* prefPath) {
    std::string dir = prefPath ? prefPath : "";
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    if (dir.empty()) {
        std::string why;
#ifndef FW_XDG_DATA
        why = std::string(": ") + SDL_GetError();
#endif
        Log::Error("The platform gives no folder for the game's data" + why + "; keeping it in ./freewheel");
        return "freewheel";
    }
    return dir;
}

void SetDataDir(const std::string& path) {
    std::lock_guard lock(S().mutex);
    S().dataDir = path;
}

bool EnsureDir(const std::string& path) {
    if (path.empty()) {
        Log::Error("Could not create a folder: the path is empty");
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code statEc;
    // The folder's presence decides, not the result of the creation, so one that already exists is
    // a success. If neither call left an error, something other than a folder holds the path.
    if (fs::is_directory(path, statEc)) return true;
    if (!ec) ec = statEc ? statEc : std::make_error_code(std::errc::not_a_directory);
    Log::Error("Could not create the folder " + path + ": " + ec.message());
    return false;
}

std::string DefaultPrefsPath() {
    return Join(DataDir(), "prefs.db");
}

std::string DefaultLogPath() {
    return Join(DataDir(), "freewheel.log");
}

std::string AssetsDir() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.assetsDir.empty()) return s.assetsDir;
    if (!s.searchedAssets) {
        s.foundAssetsDir = SearchAssets();
        s.searchedAssets = true;
    }
    return s.foundAssetsDir;
}

std::string FindAssetsDir(const std::string& programDir, const std::string& buildDir,
                          const std::string& sourceAssets) {
    if (!programDir.empty()) {
        const fs::path program(programDir);
        // Installed: <prefix>/bin/freewheel reads <prefix>/share/freewheel.
        const fs::path shared = (program / ".." / "share" / "freewheel").lexically_normal();
        if (IsDir(shared / "levels")) return shared.string();
        // Unpacked with its data beside it.
        if (IsDir(program / "assets" / "levels")) return (program / "assets").string();
        // A developer build run from where it was built (the game, its tests, benchmarks and tools) reads the
        // source tree; the same program copied or installed elsewhere does not.
        if (!buildDir.empty() && !sourceAssets.empty() && IsInside(program, buildDir) && IsDir(sourceAssets))
            return sourceAssets;
    }
    return "assets";
}

std::string AssetPath(const std::string& relative) {
    const std::string root = AssetsDir();
    return root.empty() ? relative : Join(root, relative);
}

void SetAssetsDir(const std::string& path) {
    std::lock_guard lock(S().mutex);
    S().assetsDir = path;
}

}  // namespace fw
