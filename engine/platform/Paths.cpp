/*
 * Works out where the game's data and its assets live. Each has an explicit setting that wins over
 * the defaults; without one, the data folder comes from the environment and then the user
 * database, and the assets folder from a search around the program. The results are recomputed at
 * each call, and only EnsureDir creates anything on disk.
 */
#include "engine/platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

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
    // An empty base gives the bare leaf, which is a relative path. The root keeps its slash, so
    // "/" and "a" give "/a", while "/home/u/" and "a" give "/home/u/a".
    if (base.empty()) return leaf;
    if (base == "/") return base + leaf;
    return base + "/" + leaf;
}

std::string HomeFromUserDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit; the fixed size then stands in.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives a return of 0 with `found` left null, so both are checked. The
    // folder name points into `buffer`, and the returned string copies it before the buffer goes
    // away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string ProgramDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}
}  // namespace

std::string DataDir() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.dataDir.empty()) return s.dataDir;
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

std::string DefaultPrefsPath() { return Join(DataDir(), "prefs.db"); }

std::string DefaultLogPath() { return Join(DataDir(), "freewheel.log"); }

std::string AssetsDir() {
    {
        // The lock covers only the setting and is released before the disk is searched.
        std::lock_guard lock(S().mutex);
        if (!S().assetsDir.empty()) return S().assetsDir;
    }
    const std::string programDir = ProgramDir();
    if (!programDir.empty()) {
        // The first existing folder wins: a program in /opt/g/bin tries /opt/g/bin/assets, then
        // /opt/g/assets, then /opt/g/share/freewheel/assets. Normalising removes the ".." from the
        // result.
        for (const char* leaf : {"assets", "../assets", "../share/freewheel/assets"}) {
            std::error_code ec;
            fs::path candidate = fs::path(programDir) / leaf;
            if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
        }
    }
#ifdef FW_SOURCE_ASSETS
    // A program run from its build folder (tests, benchmarks, any build preset) reads the source tree's assets.
    {
        std::error_code ec;
        if (fs::is_directory(FW_SOURCE_ASSETS, ec)) return FW_SOURCE_ASSETS;
    }
#endif
    // The last resort is relative to the working directory and is returned without checking that
    // it exists.
    return "assets";
}

void SetAssetsDir(const std::string& path) {
    std::lock_guard lock(S().mutex);
    S().assetsDir = path;
}

}  // namespace fw
