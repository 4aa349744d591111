#pragma once
// The preference store: every value the game keeps beyond one scene and one run, as named 32-bit integers.
// Reads come from an in-memory map; every write goes to an SQLite database (WAL, synchronous=FULL) in its own
// short transaction before SetInt returns, so a crash or a power cut never loses a completed write. SetInts
// writes several keys in one transaction: after a crash the file holds all of them or none.
// Main thread only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

/// One key and the value to write under it, for a write of several keys at once.
struct PrefWrite {
    std::string_view key;
    int32_t value = 0;
};

/// How a store file is opened.
struct PrefsOpenDesc {
    /// The player named the file (--prefs): anything there that is not a preference store, damaged or
    /// whole, is refused and left as it is; only a damaged store is set aside.
    bool namedByPlayer = false;
};

/// The persistent store of named 32-bit integers: reads are in-memory lookups, every write is durable.
class PrefsStore {
public:
    /// Opens or creates the store at `path` (":memory:" for a store that lives only in this process).
    /// Never fails: a corrupt/unreadable database file is moved aside (renamed, kept, e.g.
    /// "prefs.db.corrupt-<unix-time>", with its -wal/-shm files) with an error line naming both paths, and a
    /// fresh database is started; a missing folder is created; a folder that cannot be created or written
    /// (read-only disk) gives an in-memory store (holding whatever could still be read) and an error line.
    static std::unique_ptr<PrefsStore> Open(const std::string& path, PrefsOpenDesc desc = {});

    /// The usual store file: prefs.db in the data folder (DataDir(): XDG on a Linux desktop, the app's own
    /// folder elsewhere).
    static std::string DefaultPath();

    /// Saves whatever earlier failed writes still hold back (one last try), then closes the database.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The value of `key`; 0 when never written. An in-memory lookup that allocates nothing.
    int32_t GetInt(std::string_view key) const;
    /// Sets `key` to `value`: visible at once, and saved in its own transaction before returning. If saving
    /// fails the value stays in memory, an error line is written (once per kind of failure) and it is saved
    /// again with the next write that succeeds.
    void SetInt(std::string_view key, int32_t value);
    /// Sets every key of `writes` (a key named twice takes its last value), visible at once and saved in ONE
    /// transaction: a crash at any moment leaves the file with all of them or none. Failures are handled as
    /// for SetInt; values held back by earlier failures are saved in the same transaction.
    void SetInts(std::span<const PrefWrite> writes);
    void SetInts(std::initializer_list<PrefWrite> writes) {
        SetInts(std::span(writes.begin(), writes.size()));
    }
    /// Tries to save the values that earlier failed writes hold back, at most once a second while there are
    /// any; tries to open a store file that could not be opened at the start (a full disk), once a second;
    /// and once a second takes the values another copy of the game saved in the same file. Cheap when all
    /// is saved. The application calls it every frame, so values wait no longer than about a second once
    /// the disk has room again.
    void RetryUnsaved(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    /// True when `key` has ever been written.
    bool HasKey(std::string_view key) const;
    /// False when the store runs in memory only (":memory:", after a refusal, or while its file cannot be
    /// opened: then it keeps trying, see RetryUnsaved).
    bool durable() const { return db_ != nullptr; }
    /// The path the store was opened with (also after a fall-back to memory).
    const std::string& path() const { return path_; }
    /// Why progress cannot be saved now, in a player's words ("the disk is full"); empty while saving works
    /// (and for a store meant to live in memory).
    const std::string& savingProblem() const { return problem_; }
    /// How many times saving has worked again after failing.
    int recoveries() const { return recoveries_; }
    /// Why the file was refused as a store (it is a folder, or not a preference store); empty otherwise.
    const std::string& refusal() const { return refusal_; }
    /// Number of keys held.
    std::size_t size() const { return values_.size(); }
    /// Number of keys whose latest value is held in memory only because saving it failed (0 when all saved).
    std::size_t unsavedCount() const { return unsaved_.size(); }
    /// Makes everything written so far safe on disk before the app may be ended without warning (it went to
    /// the background): saves the values an earlier failure held back and folds the write-ahead log into the
    /// database file. Also the way to save at once what a full disk held back, once there is room again.
    /// False, with an error line, when something could not be saved; true for a store in memory.
    bool Flush();

    // ---- files kept with the store (data that is not a 32-bit integer, such as a recorded run) ----
    /// Saves `bytes` as the file `name` in the folder "records" next to the store's database (in memory
    /// when the store is), through the file layer: written to a temporary file renamed over the old one, so
    /// a crash leaves the old file or the new one, never half of one. `name` is letters, digits, '_', '-'
    /// and '.' (not first), at most 64 characters; any other name is refused with an error line. False,
    /// with an error line, when the file cannot be written (the old one, if any, is then kept).
    bool WriteFile(std::string_view name, std::string_view bytes);
    /// The file `name` saved with WriteFile; nullopt when there is none (or the name is refused, or it
    /// cannot be read, with an error line).
    /// With `belongs`, the copy of the file that belongs with its key: after a kill between the commit of
    /// a key set by SetIntWithFile and its file's rename, the new copy (then put in place); when neither
    /// copy belongs, the one in place. A file that is not a plain file (a FIFO, ...) is refused with an
    /// error line.
    std::optional<std::string> ReadFile(std::string_view name,
                                        const std::function<bool(std::string_view)>& belongs = nullptr);
    /// Sets `key` to `value` together with the file `name` holding `bytes`, as one change (a record and its
    /// ghost): the file is saved and synced first beside the old one, then the key, then the new file takes
    /// the old one's place, so a kill at any moment leaves the old key with its old file or the new key with
    /// its new file. When the file or the key cannot be saved (a full disk) both are held in memory (read
    /// back at once) and saved by RetryUnsaved or the next write, file first.
    void SetIntWithFile(std::string_view key, int32_t value, std::string_view name, std::string bytes);
    /// Read-modify-write of `key` in ONE transaction: `change` gets the value saved in the file now (another
    /// copy of the game may have changed it) and returns the new value, or nullopt to change nothing (then
    /// false is returned). `alsoWrite` is saved in the same transaction. Failures are handled as for SetInts.
    bool Update(std::string_view key, const std::function<std::optional<int32_t>(int32_t)>& change,
                std::span<const PrefWrite> alsoWrite = {});
    /// Where WriteFile keeps `name` on disk; empty when the store runs in memory.
    std::string FilePath(std::string_view name) const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>>;

    explicit PrefsStore(std::string path) : path_(std::move(path)) {}
    /// Writes one row; returns the SQLite result code.
    int WriteRow(std::string_view key, int32_t value);
    /// Puts `writes` in memory and marks the changed keys unsaved; true when any changed.
    bool Remember(std::span<const PrefWrite> writes);
    /// Writes every held-back key whose file is saved in one transaction (already begun when `begun`);
    /// returns the SQLite result code (SQLITE_DONE when saved).
    int CommitUnsaved(bool begun);
    /// True while `key` waits for its file (SetIntWithFile) to be saved first.
    bool WaitsForItsFile(std::string_view key) const;
    /// Writes the held files under their staged names; the first failure, or an empty text.
    std::string SaveHeldFiles();
    /// Puts the staged files whose keys are committed in place.
    void InstallStaged();
    /// Opens the file the store could not open at the start; true when it could.
    bool Reopen();
    /// Takes what another connection committed since this one last looked.
    void TakeOtherCopysChanges();
    /// Says, once, that saving works again after failing.
    void SavedAgain();
    /// CommitUnsaved; when that fails for room, folds the log into the file, empties it and tries once more.
    /// Reports the outcome (once per spell of failures). Returns true when none is left.
    bool SaveUnsaved();
    void ReportWriteFailure(int code, const std::string& fileError = {});

    std::string path_;
    Map values_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unordered_set<std::string, KeyHash, std::equal_to<>>
        unsaved_;            // keys whose latest value is not saved
    bool failing_ = false;   // saving has failed since the last good write (and it was said)
    std::string lastError_;  // the database's message for the latest failed write
    int lastErrno_ = 0;      // the system's error number behind it, when there is one
    std::chrono::steady_clock::time_point lastTry_{};              // the latest try to save held-back values
    std::map<std::string, std::string, std::less<>> memoryFiles_;  // WriteFile's files while in memory
    std::string problem_;                                          // savingProblem()
    std::string refusal_;                                          // refusal()
    int recoveries_ = 0;
    bool reopen_ = false;  // the file could not be opened at the start: keep trying
    struct HeldFile {
        std::string bytes;
        std::string key;  // saved after the file
    };
    std::map<std::string, HeldFile, std::less<>> heldFiles_;  // files SetIntWithFile could not save yet
    std::set<std::string, std::less<>> staged_;  // files saved as "<name>.new", put in place after the commit
    long long dataVersion_ = 0;                  // SQLite's count of other connections' commits, last seen
    std::chrono::steady_clock::time_point lastLook_{};  // the latest look for another copy's changes
};

/// The store the game uses; a facade named like the engine API the game code calls.
namespace PlayerPrefs {
/// The value of `key` in the installed store; 0 when never written.
int32_t GetInt(std::string_view key);
/// Sets `key` to `value` in the installed store (saved at once when the store is durable).
void SetInt(std::string_view key, int32_t value);
/// Sets several keys of the installed store in one transaction: all of them are saved, or none.
void SetInts(std::initializer_list<PrefWrite> writes);
/// True when `key` has ever been written to the installed store.
bool HasKey(std::string_view key);
/// Installs the store used by GetInt/SetInt (not owned); nullptr goes back to the process-wide in-memory
/// store.
void SetStore(PrefsStore* store);
/// The store in use: the installed one, else the process-wide in-memory store.
PrefsStore* Store();
}  // namespace PlayerPrefs

/// Builds a numbered key: prefix followed by the plain decimal index (no sign, padding or separator).
/// Index must be >= 0 (asserted).
std::string NumberedKey(std::string_view prefix, int index);

}  // namespace fw
