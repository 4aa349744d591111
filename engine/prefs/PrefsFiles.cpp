// The files kept next to the preference store: data the integer store cannot hold (recorded runs). They
// live in the folder "records" beside the database and follow the store: a store in memory keeps them in
// memory, so tests and scenarios never touch the player's folder. On disk they go through the file layer,
// which writes a temporary file and renames it over the old one.

#include <fcntl.h>
#include <unistd.h>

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

// Makes renamed entries of the folder survive a power cut.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string PrefsStore::FilePath(std::string_view name) const {
    if (!db_ && !reopen_) return {};
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path() / "records";
    return (folder / std::string(name)).string();
}

bool PrefsStore::WriteFile(std::string_view name, std::string_view bytes) {
    if (!ValidName(name)) {
        Log::Error("Preference store: refused to write a file named \"" + std::string(name) + "\"");
        return false;
    }
    if (FilePath(name).empty()) {
        memoryFiles_[std::string(name)] = std::string(bytes);
        return true;
    }
    const std::string target = FilePath(name);
    const std::string why = fw::WriteFile(target, bytes, Durability::kSynced);
    if (!why.empty()) {
        Log::Error("Preference store: " + target + " " + why);
        return false;
    }
    return true;
}

// The file is one change with its key: written whole and synced under "<name>.new" beside the old one, then
// the key is committed, then the new file replaces the old. A kill before the commit leaves the old key with
// the old file; a kill after it leaves the new key with the file under "<name>.new", which ReadFile finds
// (its `belongs` says which of the two goes with the key) and puts in place.
void PrefsStore::SetIntWithFile(std::string_view key, int32_t value, std::string_view name,
                                std::string bytes) {
    if (!ValidName(name)) {
        Log::Error("Preference store: refused to write a file named \"" + std::string(name) + "\"");
        SetInt(key, value);
        return;
    }
    if (FilePath(name).empty()) {
        memoryFiles_[std::string(name)] = std::move(bytes);
        SetInt(key, value);
        return;
    }
    const PrefWrite write{key, value};
    Remember(std::span(&write, 1));
    unsaved_.emplace(key);
    heldFiles_[std::string(name)] = HeldFile{std::move(bytes), std::string(key)};
    if (db_) SaveUnsaved();
}

std::string PrefsStore::SaveHeldFiles() {
    std::string firstError;
    for (auto it = heldFiles_.begin(); it != heldFiles_.end();) {
        const std::string target = FilePath(it->first) + ".new";
        const std::string why = fw::WriteFile(target, it->second.bytes, Durability::kSynced);
        if (!why.empty()) {
            if (firstError.empty()) firstError = target + " " + why;
            ++it;
            continue;
        }
        staged_.insert(it->first);
        it = heldFiles_.erase(it);
    }
    return firstError;
}

void PrefsStore::InstallStaged() {
    if (staged_.empty()) return;
    std::error_code ec;
    for (const std::string& name : staged_) {
        const std::string target = FilePath(name);
        std::filesystem::rename(target + ".new", target, ec);
        // Not fatal: the next read finds the staged file and puts it in place.
        if (ec)
            Log::Error("Preference store: " + target + ".new could not replace " + target + ": " +
                       ec.message());
    }
    staged_.clear();
    const std::filesystem::path folder = std::filesystem::path(FilePath("x")).parent_path();
    SyncFolder(folder.string());
}

std::optional<std::string> PrefsStore::ReadFile(std::string_view name,
                                                const std::function<bool(std::string_view)>& belongs) {
    if (!ValidName(name)) {
        Log::Error("Preference store: refused to read a file named \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    if (auto held = heldFiles_.find(name); held != heldFiles_.end()) return held->second.bytes;
    if (FilePath(name).empty()) {
        auto it = memoryFiles_.find(name);
        if (it == memoryFiles_.end()) return std::nullopt;
        return it->second;
    }
    const std::string target = FilePath(name);
    std::optional<std::string> installed;
    for (const std::string& path : {target, target + ".new"}) {
        FileBytes read = fw::ReadFile(path, kMaxBytes);
        if (!read.ok()) {
            if (read.error != "no such file") Log::Error("Preference store: " + path + " " + read.error);
            continue;
        }
        if (!belongs || belongs(read.bytes)) {
            if (path != target) {
                // A kill came between the key's commit and the file's rename: finish the rename now.
                std::error_code ec;
                std::filesystem::rename(path, target, ec);
                SyncFolder(std::filesystem::path(target).parent_path().string());
            }
            return std::move(read.bytes);
        }
        if (path == target) installed = std::move(read.bytes);
    }
    return installed;
}

}  // namespace fw
