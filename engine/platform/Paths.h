#pragma once
// Where the game keeps its files: the per-user data folder (preferences, log) and the assets folder.

#include <string>

namespace fw {

/// The per-user data folder: $XDG_DATA_HOME/freewheel when that variable holds an absolute path, else
/// $HOME/.local/share/freewheel (the home folder from the user database when HOME is unset). Not created here.
std::string DataDir();
/// Replaces DataDir() with `path` (the --prefs option and tests); an empty path goes back to the default.
void SetDataDir(const std::string& path);
/// Creates `path` and any missing parents (mode 0755 before the umask). True when it is a folder afterwards;
/// false, with an error line, when it cannot be made (for example because a part of it is a regular file).
bool EnsureDir(const std::string& path);
/// DataDir()/prefs.db: the preference store's file.
std::string DefaultPrefsPath();
/// DataDir()/freewheel.log: the log file.
std::string DefaultLogPath();

/// The folder the scene builders read level layouts, models, sounds and pictures from: the one set with
/// SetAssetsDir, else the first existing of <program folder>/assets, <program folder>/../assets and
/// <program folder>/../share/freewheel/assets, else the source tree's assets folder the program was built from,
/// else "assets" (relative to the working folder).
std::string AssetsDir();
/// Replaces AssetsDir() with `path`; an empty path goes back to the search above.
void SetAssetsDir(const std::string& path);

}  // namespace fw
