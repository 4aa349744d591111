#pragma once
// The game's one way to files. Every asset is read here, through SDL's RWops, which also reach into an
// Android package and a browser's file system; the other folders never open a file themselves.

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

/// Largest file read in one piece, bytes (256 MB): more is a damaged or wrong file.
constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;

/// A whole file read into memory, or why it could not be.
struct FileBytes {
    std::string bytes;
    std::string error;  ///< empty when read: "no such file", "is a folder", "is larger than 256 MB", ...
    bool ok() const { return error.empty(); }
};

/// Reads the whole file at `path` (at most maxBytes). A folder, anything else that is not a plain file (a
/// FIFO, a device, a socket: refused without being opened), a missing file or a read error is an error;
/// an empty file is read as no bytes. Nothing is logged: the caller names the file in its own error line.
FileBytes ReadFile(const std::string& path, std::size_t maxBytes = kMaxFileBytes);

/// True when `path` names a plain file (not a folder, FIFO, device or socket) that can be opened for reading.
bool FileExists(const std::string& path);

/// Replaces the file at `path` with `bytes`, creating missing parent folders. The bytes go to a temporary
/// file in the same folder that is renamed over the old one, so a crash leaves the old or the new file whole.
/// With kSynced the new file is on the disk before it is renamed and the rename is on the disk before this
/// returns (a power cut then leaves the new file). Returns an empty text, or why it failed.
enum class Durability { kRenamed, kSynced };
std::string WriteFile(const std::string& path, std::string_view bytes,
                      Durability durability = Durability::kRenamed);

}  // namespace fw
