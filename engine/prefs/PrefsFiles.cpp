// The files kept next to the preference store: data the integer store cannot hold (recorded runs). They
// live in the folder "records" beside the database and follow the store: a store in memory keeps them in
// memory, so tests and scenarios never touch the player's folder. On disk they go through the file layer,
// which writes a temporary file and renames it over the old one.

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/File.h"
#include "engine/prefs/PrefsStore.h"

namespace fw {
namespace {

constexpr std::size_t kMaxNameLength = 64;
// A recording of an hour's ride is about a third of a megabyte; anything far larger is not one of ours.
constexpr std::size_t kMaxBytes = 16u * 1024u * 1024u;

// Names come from the game, but a name must never climb out of the folder or hide a file: only plain
// characters, and no leading dot.
bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    for (char ch : name) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                           ch == '_' || ch == '-' || ch == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

std::string PrefsStore::FilePath(std::string_view name) const {
    if (!durable()) return {};
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path() / "records";
    return (folder / std::string(name)).string();
}

bool PrefsStore::WriteFile(std::string_view name, std::string_view bytes) {
    if (!ValidName(name)) {
        Log::Error("Preference store: refused to write a file named \"" + std::string(name) + "\"");
        return false;
    }
    if (!durable()) {
        memoryFiles_[std::string(name)] = std::string(bytes);
        return true;
    }
    const std::string target = FilePath(name);
    const std::string why = fw::WriteFile(target, bytes);
    if (!why.empty()) {
        Log::Error("Preference store: " + target + " " + why);
        return false;
    }
    return true;
}

std::optional<std::string> PrefsStore::ReadFile(std::string_view name) const {
    if (!ValidName(name)) {
        Log::Error("Preference store: refused to read a file named \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    if (!durable()) {
        auto it = memoryFiles_.find(name);
        if (it == memoryFiles_.end()) return std::nullopt;
        return it->second;
    }
    const std::string target = FilePath(name);
    if (!fw::FileExists(target)) return std::nullopt;
    FileBytes read = fw::ReadFile(target, kMaxBytes);
    if (!read.ok()) {
        Log::Error("Preference store: " + target + " " + read.error);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

}  // namespace fw
