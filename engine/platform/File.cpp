#include "engine/platform/File.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

namespace fw {
namespace {

enum class Kind { Missing, File, Folder, Special, Unknown };

// What the path is on a plain file system (links followed). Inside an Android package there is no such answer
// (Unknown) and SDL's RWops is asked directly. A FIFO, a device or a socket is Special: reading one may wait
// for ever (or never end), so only plain files are read.
Kind KindOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? Kind::Missing : Kind::Unknown;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    if (!S_ISREG(st.st_mode)) return Kind::Special;
    return Kind::File;
}

constexpr const char* kNotPlain = "is not a plain file (a FIFO, a device or a socket)";

// Makes a written file, or a renamed folder entry, survive a power cut. False when the system refused.
bool Sync(const std::string& path, bool folder) {
#if defined(_WIN32)
    (void)path;
    (void)folder;
    return true;
#else
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_WRONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
    ::close(fd);
    return ok;
#endif
}

std::string SdlError(const char* fallback) {
    const char* e = SDL_GetError();
    return e && *e ? std::string(e) : std::string(fallback);
}

// "is larger than 256 MB" (or "than 4 bytes" for small limits).
std::string TooLarge(std::size_t maxBytes) {
    if (maxBytes >= 1024 * 1024) return "is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB";
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

// ReadFile without its guard against running out of memory.
static FileBytes ReadWhole(const std::string& path, std::size_t maxBytes) {
    FileBytes out;
    if (path.empty()) {
        out.error = "no file named";
        return out;
    }
    const Kind kind = KindOf(path);
    if (kind == Kind::Folder) {
        out.error = "is a folder, not a file";
        return out;
    }
    if (kind == Kind::Special) {
        out.error = kNotPlain;
        return out;
    }
#if !defined(__ANDROID__)
    // Off Android every readable file is on the file system, so a missing one is known before opening.
    if (kind == Kind::Missing) {
        out.error = "no such file";
        return out;
    }
#endif
    SDL_ClearError();
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        out.error = kind == Kind::Missing ? "no such file" : "cannot be opened: " + SdlError("unknown error");
        return out;
    }
    // Closed however reading ends.
    std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> closer(rw, SDL_RWclose);
    // The size is only a hint (a pipe or a package entry may not know it); reading goes on to the end and
    // stops past the limit, so a file that grows while it is read is still capped.
    const Sint64 hint = SDL_RWsize(rw);
    if (hint > 0 && static_cast<std::size_t>(hint) > maxBytes) {
        out.error = TooLarge(maxBytes);
        return out;
    }
    if (hint > 0) out.bytes.reserve(static_cast<std::size_t>(hint));
    char chunk[64 * 1024];
    for (;;) {
        SDL_ClearError();
        const std::size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
        if (n == 0) {
            // SDL reports the end of a file and a read error alike; only an error sets a message.
            const char* e = SDL_GetError();
            if (e && *e) out.error = std::string("cannot be read: ") + e;
            break;
        }
        if (out.bytes.size() + n > maxBytes) {
            out.error = TooLarge(maxBytes);
            break;
        }
        out.bytes.append(chunk, n);
    }
    if (!out.ok()) out.bytes.clear();
    return out;
}

FileBytes ReadFile(const std::string& path, std::size_t maxBytes) {
    try {
        return ReadWhole(path, maxBytes);
    } catch (const std::bad_alloc&) {
        FileBytes out;
        out.error = "is too large to read: not enough memory";
        return out;
    }
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    const Kind kind = KindOf(path);
    if (kind == Kind::File) return true;
    if (kind == Kind::Folder || kind == Kind::Special) return false;
#if defined(__ANDROID__)
    // Package entries are only known to SDL.
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        SDL_RWclose(rw);
        return true;
    }
#endif
    return false;
}

std::string WriteFile(const std::string& path, std::string_view bytes, Durability durability) {
    if (path.empty()) return "no file named";
    if (KindOf(path) == Kind::Folder) return "is a folder, not a file";
    if (KindOf(path) == Kind::Special) return kNotPlain;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const std::string temp = path + ".part";
    SDL_ClearError();
    SDL_RWops* rw = SDL_RWFromFile(temp.c_str(), "wb");
    if (!rw) return "cannot be created: " + SdlError("unknown error");
    const bool written = bytes.empty() || SDL_RWwrite(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    std::string why = written ? std::string() : "cannot be written: " + SdlError("the disk may be full");
    if (SDL_RWclose(rw) != 0 && why.empty()) why = "cannot be written: " + SdlError("the disk may be full");
    const bool synced = durability == Durability::kSynced;
    if (why.empty() && synced && !Sync(temp, false))
        why = std::string("cannot be written: ") + std::strerror(errno);
    if (why.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
        why = std::string("cannot be replaced: ") + std::strerror(errno);
    if (why.empty() && synced && !Sync(parent.empty() ? std::string(".") : parent.string(), true))
        why = std::string("was replaced but its folder cannot be synced: ") + std::strerror(errno);
    if (!why.empty()) std::remove(temp.c_str());
    return why;
}

}  // namespace fw
