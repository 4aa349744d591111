#pragma once
// Where the game keeps its files: the per-user data folder (preferences, log) and the assets folder.

#include <string>

namespace fw {

/// The per-user data folder. On a Linux desktop: $XDG_DATA_HOME/freewheel when that variable holds an
/// absolute path, else $HOME/.local/share/freewheel (the home folder from the user database when HOME is
/// unset). Elsewhere (Android, other desktops, the browser): the folder SDL_GetPrefPath gives the program (on
/// Android the app's internal storage). Not created here.
std::string DataDir();
/// The data folder for a path as SDL_GetPrefPath returned it: without its trailing separator; "freewheel"
/// (the working folder), with an error line, when there is none (nullptr or empty).
std::string DataDirFromPrefPath(const char* prefPath);
/// Replaces DataDir() with `path` (the --prefs option and tests); an empty path goes back to the default.
void SetDataDir(const std::string& path);
/// Creates `path` and any missing parents (mode 0755 before the umask). True when it is a folder afterwards;
/// false, with an error line, when it cannot be made (for example because a part of it is a regular file).
bool EnsureDir(const std::string& path);
/// DataDir()/prefs.db: the preference store's file.
std::string DefaultPrefsPath();
/// DataDir()/freewheel.log: the log file.
std::string DefaultLogPath();

/// The folder the scene builders read level layouts, models, sounds and pictures from, the first that applies
/// of:
/// - the one set with SetAssetsDir;
/// - on Android, the app's package: "" (paths relative to the package's assets, read through SDL_RWops);
/// - an installed program (<prefix>/bin/freewheel): <prefix>/share/freewheel when it holds the game's levels;
/// - a program unpacked with its data: <program folder>/assets;
/// - a program run from the build folder it was built in (a developer build, its tests and tools): the source
///   tree's assets folder. A program copied or installed anywhere else never reads the source tree;
/// - "assets" (relative to the working folder).
std::string AssetsDir();
/// The search of AssetsDir() on a desktop, for a program in `programDir` built in `buildDir` from a tree
/// whose assets are `sourceAssets` (either may be empty: no developer build).
std::string FindAssetsDir(const std::string& programDir, const std::string& buildDir,
                          const std::string& sourceAssets);
/// `relative` (forward slashes, no leading one) inside AssetsDir(), as the file layer opens it.
std::string AssetPath(const std::string& relative);
/// Replaces AssetsDir() with `path`; an empty path goes back to the search above.
void SetAssetsDir(const std::string& path);

}  // namespace fw
