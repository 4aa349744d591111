#include "engine/prefs/PrefsStore.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// How long a write waits for another connection that holds the file, in milliseconds. Kept short: writes run
// on the main thread.
constexpr int kBusyTimeoutMs = 200;
// At most this many rows with unusable contents are named one by one in the log when loading.
constexpr int kMaxRowsNamed = 10;

// Log bounds: folded back into the file every 32 pages (about 128 KB) and cut back to 64 KB after that.
constexpr const char* kBoundLog[] = {"PRAGMA wal_autocheckpoint=32", "PRAGMA journal_size_limit=65536"};

constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// What came of trying to use a database file.
enum class Outcome {
    kReady,     // open, checked, in WAL mode, ready for writes
    kDamaged,   // not a usable preference database: to be moved aside
    kUnusable,  // cannot be written here (read-only, folder not writable, held by another program)
};

struct Attempt {
    Outcome outcome = Outcome::kUnusable;
    std::string reason;  // why it is not ready, for the log
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::vector<std::pair<std::string, int32_t>> rows;
    bool created = false;  // the file did not exist before
};

bool IsDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    out.append(text);
    out += '"';
    return out;
}

bool EntryExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Makes a created or renamed directory entry survive a power cut.
void SyncDir(const fs::path& dir) {
    std::string name = dir.empty() ? std::string(".") : dir.string();
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Runs `sql`, calling onRow for each result row. Returns the SQLite result code (SQLITE_OK when all went
// well) and puts the database's message in `error` on failure.
template <typename OnRow>
int Query(sqlite3* db, const char* sql, std::string& error, OnRow&& onRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) onRow(stmt);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const char* sql, std::string& error) {
    return Query(db, sql, error, [](sqlite3_stmt*) {});
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
    const unsigned char* text = sqlite3_column_text(stmt, col);
    int bytes = sqlite3_column_bytes(stmt, col);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

// Checks that the database holds nothing but the preference table, in its exact shape. Sets `hasTable` when
// the table exists; returns an empty text when the file is fine, else what is wrong with it.
std::string CheckSchema(sqlite3* db, bool& hasTable, int& rc) {
    std::string error, problem;
    hasTable = false;
    rc = Query(db, "SELECT type, name FROM sqlite_master", error, [&](sqlite3_stmt* s) {
        std::string type = ColumnText(s, 0), name = ColumnText(s, 1);
        if (type == "table" && name == "prefs") {
            hasTable = true;
        } else if (!(type == "index" && name.rfind("sqlite_autoindex_prefs_", 0) == 0) && problem.empty()) {
            problem = "it holds a " + type + " " + Quoted(name) + " that is not part of a preference store";
        }
    });
    if (rc != SQLITE_OK) return error;
    if (!problem.empty() || !hasTable) return problem;

    int columns = 0;
    bool keyOk = false, valueOk = false;
    rc = Query(db, "PRAGMA table_info(prefs)", error, [&](sqlite3_stmt* s) {
        ++columns;
        std::string name = ColumnText(s, 1), type = ColumnText(s, 2);
        int notNull = sqlite3_column_int(s, 3), pk = sqlite3_column_int(s, 5);
        if (name == "key" && EqualsNoCase(type, "TEXT") && pk == 1) keyOk = true;
        if (name == "value" && EqualsNoCase(type, "INTEGER") && notNull == 1 && pk == 0) valueOk = true;
    });
    if (rc != SQLITE_OK) return error;
    if (columns != 2 || !keyOk || !valueOk)
        return "its prefs table does not have the shape (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
    return {};
}

void LoadRows(sqlite3* db, const std::string& path, Attempt& a, int& rc, std::string& error) {
    int ignored = 0;
    rc = Query(db, "SELECT key, value FROM prefs", error, [&](sqlite3_stmt* s) {
        bool keyIsText = sqlite3_column_type(s, 0) == SQLITE_TEXT;
        std::string key = keyIsText ? ColumnText(s, 0) : std::string();
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        bool valueOk = sqlite3_column_type(s, 1) == SQLITE_INTEGER &&
                       v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
        if (keyIsText && valueOk) {
            a.rows.emplace_back(std::move(key), static_cast<int32_t>(v));
            return;
        }
        // An edited file: the row stays in the file untouched; the key reads 0 until the game writes it.
        if (++ignored <= kMaxRowsNamed) {
            Log::Error("Preference store " + path + ": ignored the row " +
                       (keyIsText ? "for key " + Quoted(key) + ": its value is not a 32-bit integer"
                                  : std::string("whose key is not a text")));
        }
    });
    if (ignored > kMaxRowsNamed)
        Log::Error("Preference store " + path + ": ignored " + std::to_string(ignored) + " rows in all");
}

Attempt Fail(Attempt& a, Outcome outcome, std::string reason) {
    if (a.upsert) sqlite3_finalize(a.upsert);
    if (a.db) sqlite3_close_v2(a.db);
    a.upsert = nullptr;
    a.db = nullptr;
    a.outcome = outcome;
    a.reason = std::move(reason);
    return std::move(a);
}

Attempt FailWithCode(Attempt& a, int rc, const std::string& what, const std::string& error) {
    return Fail(a, IsDamageCode(rc) ? Outcome::kDamaged : Outcome::kUnusable, what + ": " + error);
}

// False when a non-empty file does not start with SQLite's header. Such a file is checked before SQLite opens
// it, because SQLite would reset a write-ahead log that does not match its database, and that log must go
// aside as it is.
bool HasDatabaseHeader(const std::string& path) {
    static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                         'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // SQLite reports why it cannot be opened
    char head[16];
    ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n == 0) return true;  // an empty file is a new database
    return n == static_cast<ssize_t>(sizeof head) && std::equal(head, head + 16, kHeader);
}

// Opens the file, checks it, and readies it for durable writes.
Attempt TryOpen(const std::string& path) {
    Attempt a;
    bool existed = EntryExists(path);
    a.created = !existed;
    if (existed && fs::is_regular_file(path) && !HasDatabaseHeader(path))
        return Fail(a, Outcome::kDamaged, "it is not a preference database");
    int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string error = a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc);
        // A file that is there but cannot be opened is unreadable: it goes aside like a damaged one.
        return Fail(a, existed ? Outcome::kDamaged : Outcome::kUnusable,
                    (existed ? "it cannot be opened: " : "it cannot be created: ") + error);
    }
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, kBusyTimeoutMs);

    // Read-only checks first, so nothing is written to a file that turns out not to be ours.
    std::string error, firstProblem;
    int checks = 0;
    rc = Query(a.db, "PRAGMA quick_check", error, [&](sqlite3_stmt* s) {
        if (checks++ == 0) firstProblem = ColumnText(s, 0);
    });
    if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be read", error);
    if (checks != 1 || firstProblem != "ok")
        return Fail(a, Outcome::kDamaged, "it is damaged: " + firstProblem);

    bool hasTable = false;
    std::string problem = CheckSchema(a.db, hasTable, rc);
    if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be read", problem);
    if (!problem.empty()) return Fail(a, Outcome::kDamaged, problem);

    if (hasTable) {
        LoadRows(a.db, path, a, rc, error);
        if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be read", error);
    }

    if (sqlite3_db_readonly(a.db, "main") == 1) {
        // The values read so far are kept for the in-memory store.
        return Fail(a, Outcome::kUnusable, "it is read-only");
    }

    std::string mode;
    rc = Query(a.db, "PRAGMA journal_mode=WAL", error, [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
    if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be written", error);
    if (!EqualsNoCase(mode, "wal")) {
        // Still durable with synchronous=FULL and a rollback journal; only slower.
        Log::Info("Preference store " + path +
                  ": write-ahead logging is not available here; using journal mode " + mode);
    }
    rc = Exec(a.db, "PRAGMA synchronous=FULL", error);
    if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be set up", error);
    // The log gets a page for every save and is only reused after it has been folded back into the file:
    // fold it often and cut it back to a small size, so it never takes much room on a nearly full disk.
    for (const char* bound : kBoundLog) {
        rc = Exec(a.db, bound, error);
        if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be set up", error);
    }
    if (!hasTable) {
        rc = Exec(a.db, kCreateTable, error);
        if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be written", error);
    }
    rc = sqlite3_prepare_v3(a.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &a.upsert, nullptr);
    if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be set up", sqlite3_errmsg(a.db));
    a.outcome = Outcome::kReady;
    return a;
}

// Reads the values of a store that cannot be written (read-only disk or folder), so the run can go on with
// them in memory. A WAL database cannot be opened the usual way there (its -shm file cannot be created), so
// the file is opened as immutable; that is only right when no write-ahead log holds newer values.
std::vector<std::pair<std::string, int32_t>> ReadOnlyRows(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return {};
    if (EntryExists(path + "-wal") && fs::file_size(path + "-wal", ec) != 0) return {};
    std::string uri = "file:";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    uri += "?immutable=1";
    Attempt a;
    if (sqlite3_open_v2(uri.c_str(), &a.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(a.db);
        return {};
    }
    std::string error, first;
    int checks = 0;
    int rc = Query(a.db, "PRAGMA quick_check", error, [&](sqlite3_stmt* s) {
        if (checks++ == 0) first = ColumnText(s, 0);
    });
    bool hasTable = false;
    if (rc == SQLITE_OK && checks == 1 && first == "ok" && CheckSchema(a.db, hasTable, rc).empty() &&
        rc == SQLITE_OK && hasTable) {
        LoadRows(a.db, path, a, rc, error);
    }
    sqlite3_close_v2(a.db);
    if (rc != SQLITE_OK) return {};
    return std::move(a.rows);
}

// Renames a damaged file and its companion files to "<path>.corrupt-<unix-time>[-n]...". Returns the new name
// of the main file, or an empty text (with an error line) when it could not be moved.
std::string MoveAside(const std::string& path, const std::string& reason) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    auto taken = [&](const std::string& name) {
        if (EntryExists(name)) return true;
        for (const char* c : kCompanions)
            if (EntryExists(name + c)) return true;
        return false;
    };
    for (int n = 1; taken(aside); ++n) aside = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("Preference store " + path + " cannot be used (" + reason +
                   ") and could not be moved aside to " + aside + ": " + ec.message());
        return {};
    }
    for (const char* c : kCompanions) {
        if (!EntryExists(path + c)) continue;
        fs::rename(path + c, aside + c, ec);
        if (ec) {
            // A left-over log file would be replayed into a fresh database: do not start one.
            Log::Error("Preference store " + path + " was moved aside to " + aside + " but its file " + path +
                       c + " could not be moved: " + ec.message());
            return {};
        }
    }
    SyncDir(fs::path(path).parent_path());
    Log::Error("Preference store " + path + " cannot be used (" + reason + "); moved it aside to " + aside +
               " and started a fresh one");
    return aside;
}

// A write that may have failed because the disk (or the file's size limit, or the user's quota) has no more
// room. SQLite reports a short write as SQLITE_FULL and a refused one as an input/output error.
bool IsOutOfRoom(int rc, int systemErrno) {
    if ((rc & 0xff) == SQLITE_FULL || rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_TRUNCATE) return true;
    return (rc & 0xff) == SQLITE_IOERR &&
           (systemErrno == ENOSPC || systemErrno == EFBIG || systemErrno == EDQUOT);
}

// Why there is no room for the store's files, when that can be told: the disk is full, or the files have
// reached the largest size this program may write. Empty when neither is the case.
std::string RoomProblem(const std::string& path, int systemErrno) {
    if (systemErrno == ENOSPC) return "the disk is full";
    if (systemErrno == EDQUOT) return "the disk quota is used up";
    if (systemErrno == EFBIG) return "the file has reached the largest size allowed";
    std::error_code ec;
    const fs::path dir = fs::path(path).parent_path();
    const fs::space_info space = fs::space(dir.empty() ? fs::path(".") : dir, ec);
    if (!ec && space.available < 64 * 1024) return "the disk is full";
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        for (const char* f : {"", "-wal", "-shm"}) {
            const std::uintmax_t size = fs::file_size(path + f, ec);
            if (!ec && size + 64 * 1024 > limit.rlim_cur)
                return "the files have reached the largest size this program may write (" +
                       std::to_string(limit.rlim_cur) + " bytes)";
        }
    }
    return {};
}

const char* DescribeFailure(int primary) {
    switch (primary) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_READONLY:
            return "the file is read-only";
        case SQLITE_IOERR:
            return "the disk reported an input/output error";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program holds the file";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "the file is damaged";
        case SQLITE_CANTOPEN:
            return "the file cannot be opened";
        case SQLITE_PERM:
            return "access to the file is denied";
        default:
            return "saving failed";
    }
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(path));
    if (path == ":memory:") return store;
    auto fallBack = [&](const std::string& reason) {
        Log::Error("Preference store " + Quoted(path) + " cannot be used (" + reason +
                   "); playing on in memory, values written this run will not be saved");
        return std::move(store);
    };
    if (path.empty()) return fallBack("no path was given");

    // Create the folder, remembering which levels are new so their entries can be made durable too.
    fs::path dir = fs::path(path).parent_path();
    std::vector<fs::path> newDirs;
    if (!dir.empty()) {
        for (fs::path d = dir; !d.empty() && !EntryExists(d); d = d.parent_path()) {
            newDirs.push_back(d);
            if (d == d.parent_path()) break;
        }
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir, ec))
            return fallBack("its folder " + dir.string() + " cannot be created: " + ec.message());
    }

    Attempt a = TryOpen(path);
    if (a.outcome == Outcome::kDamaged) {
        if (MoveAside(path, a.reason).empty()) return fallBack("the damaged file could not be moved aside");
        a = TryOpen(path);
        if (a.outcome == Outcome::kDamaged)
            return fallBack("a fresh database cannot be started: " + a.reason);
    }
    if (a.outcome == Outcome::kUnusable && a.rows.empty()) a.rows = ReadOnlyRows(path);
    for (auto& [key, value] : a.rows) store->values_.insert_or_assign(std::move(key), value);
    if (a.outcome != Outcome::kReady) {
        if (!store->values_.empty())
            Log::Info("Preference store " + path + ": read " + std::to_string(store->values_.size()) +
                      " saved keys; they are used for this run");
        return fallBack(a.reason);
    }

    store->db_ = a.db;
    store->upsert_ = a.upsert;
    if (a.created) SyncDir(dir);
    for (const fs::path& d : newDirs) SyncDir(d.parent_path());
    Log::Info("Preference store " + path + " opened with " + std::to_string(store->values_.size()) + " keys");
    return store;
}

// The platform layer knows where each platform keeps a program's data.
std::string PrefsStore::DefaultPath() {
    return DefaultPrefsPath();
}

PrefsStore::~PrefsStore() {
    if (db_ && !unsaved_.empty() && !SaveUnsaved()) {
        std::string keys;
        int named = 0;
        for (const std::string& k : unsaved_) {
            if (named++ == kMaxRowsNamed) {
                keys += ", ...";
                break;
            }
            keys += (keys.empty() ? "" : ", ") + Quoted(k);
        }
        Log::Error("Preference store " + path_ + ": " + std::to_string(unsaved_.size()) +
                   " values could not be saved before closing: " + keys);
    }
    if (upsert_) sqlite3_finalize(upsert_);
    if (db_) sqlite3_close_v2(db_);
}

int32_t PrefsStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
    SetInts({{key, value}});
}

void PrefsStore::SetInts(std::span<const PrefWrite> writes) {
    bool changed = false;
    for (const PrefWrite& w : writes) {
        auto it = values_.find(w.key);
        if (it == values_.end()) {
            it = values_.emplace(std::string(w.key), w.value).first;
        } else if (it->second == w.value) {
            // The value already saved changes nothing on disk; one still held back is saved below.
            continue;
        } else {
            it->second = w.value;
        }
        changed = true;
        if (db_ && !unsaved_.contains(w.key)) unsaved_.emplace(w.key);
    }
    if (!db_ || (!changed && unsaved_.empty())) return;
    SaveUnsaved();
}

void PrefsStore::RetryUnsaved(std::chrono::steady_clock::time_point now) {
    if (!db_ || unsaved_.empty()) return;
    if (now - lastTry_ < std::chrono::seconds(1)) return;
    SaveUnsaved();
}

int PrefsStore::WriteRow(std::string_view key, int32_t value) {
    // A null pointer would bind SQL NULL, so the empty key gets a real (empty) text.
    const char* text = key.empty() ? "" : key.data();
    sqlite3_bind_text64(upsert_, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

int PrefsStore::CommitUnsaved() {
    auto failed = [this](int rc) {
        lastError_ = sqlite3_errmsg(db_);
        lastErrno_ = sqlite3_system_errno(db_);
        // A failed statement may leave the transaction open; it must not swallow the next write.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    };
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    for (const std::string& key : unsaved_) {
        auto v = values_.find(key);
        rc = WriteRow(key, v == values_.end() ? 0 : v->second);
        if (rc != SQLITE_DONE) return failed(rc);
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    unsaved_.clear();
    return SQLITE_DONE;
}

bool PrefsStore::SaveUnsaved() {
    lastTry_ = std::chrono::steady_clock::now();
    int rc = CommitUnsaved();
    if (rc != SQLITE_DONE && IsOutOfRoom(rc, lastErrno_)) {
        // The log only grows until it is folded back into the file: do that now and empty it, then try again
        // in the room that frees.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        rc = CommitUnsaved();
    }
    if (rc != SQLITE_DONE) {
        ReportWriteFailure(rc);
        return false;
    }
    if (failing_) {
        Log::Info("Preference store " + path_ + ": saving works again; every value is saved");
        failing_ = false;
    }
    return true;
}

bool PrefsStore::Flush() {
    if (!db_) return true;
    if (!unsaved_.empty() && !SaveUnsaved()) return false;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("Preference store " + path_ + ": the write-ahead log could not be folded into the file (" +
                   sqlite3_errmsg(db_) + "); every saved value is still in the log");
        return false;
    }
    return true;
}

void PrefsStore::ReportWriteFailure(int code) {
    if (failing_) return;  // said once for the whole spell of failures
    failing_ = true;
    const std::string room = IsOutOfRoom(code, lastErrno_) ? RoomProblem(path_, lastErrno_) : std::string();
    Log::Error("Preference store " + path_ + ": saving is failing, " + std::to_string(unsaved_.size()) +
               " values could not be saved (" +
               (room.empty() ? std::string(DescribeFailure(code & 0xff)) : room) + ": " + lastError_ +
               "); they are kept in memory and saved as soon as writing works again");
}

namespace PlayerPrefs {
namespace {
PrefsStore* gInstalled = nullptr;

PrefsStore& ProcessStore() {
    static std::unique_ptr<PrefsStore> store = PrefsStore::Open(":memory:");
    return *store;
}
}  // namespace

int32_t GetInt(std::string_view key) {
    return Store()->GetInt(key);
}
void SetInt(std::string_view key, int32_t value) {
    Store()->SetInt(key, value);
}
void SetInts(std::initializer_list<PrefWrite> writes) {
    Store()->SetInts(writes);
}
bool HasKey(std::string_view key) {
    return Store()->HasKey(key);
}
void SetStore(PrefsStore* store) {
    gInstalled = store;
}
PrefsStore* Store() {
    return gInstalled ? gInstalled : &ProcessStore();
}
}  // namespace PlayerPrefs

std::string NumberedKey(std::string_view prefix, int index) {
    FW_ASSERT(index >= 0);
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, index);
    std::string key;
    key.reserve(prefix.size() + static_cast<std::size_t>(end - digits));
    key.append(prefix);
    key.append(digits, end);
    return key;
}

}  // namespace fw
