#include "engine/prefs/PrefsStore.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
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
// How long a change that reads the saved value (coins) waits for another copy of the game that holds the
// file. Longer than a plain write: giving up would write this copy's older value over the other's change.
constexpr int kChangeBusyTimeoutMs = 5000;
// At most this many rows with unusable contents are named one by one in the log when loading.
constexpr int kMaxRowsNamed = 10;

// Log bounds: folded back into the file every 32 pages (about 128 KB) and cut back to 64 KB after that.
constexpr const char* kBoundLog[] = {"PRAGMA wal_autocheckpoint=32", "PRAGMA journal_size_limit=65536"};

constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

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

// What came of trying to use a database file.
enum class Outcome {
    kReady,     // open, checked, in WAL mode, ready for writes
    kDamaged,   // not a usable preference database: to be moved aside
    kUnusable,  // cannot be written here (read-only, folder not writable, held by another program, full)
    kForeign,   // a whole database of another kind: another program's, not a damaged store
};

struct Attempt {
    std::string path;
    Outcome outcome = Outcome::kUnusable;
    std::string reason;        // why it is not ready, for the log
    std::string playerReason;  // the same in a player's words ("the disk is full")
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

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

// Checks that the game's table is there in a shape its writes work with. Anything else someone added is left
// alone as long as it cannot change or refuse those writes: other tables, views, indexes, triggers of other
// tables, columns that need no value. A unique index or a trigger on the game's table, or a column every
// write would have to fill, is a problem. Sets `hasTable` when the table exists and `foreign` when the file
// holds only objects of another kind (another program's database); returns an empty text when the file can
// be used, else what is wrong with it.
std::string CheckSchema(sqlite3* db, bool& hasTable, bool& foreign, int& rc) {
    std::string error, problem;
    hasTable = false;
    int others = 0;
    rc = Query(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", error, [&](sqlite3_stmt* s) {
        const std::string type = ColumnText(s, 0), name = ColumnText(s, 1), table = ColumnText(s, 2);
        const std::string sql = ColumnText(s, 3);
        if (type == "table" && name == "prefs") {
            hasTable = true;
            return;
        }
        if (type == "index" && name.rfind("sqlite_autoindex_prefs_", 0) == 0) return;
        ++others;
        if (!problem.empty() || table != "prefs") return;
        if (type == "trigger")
            problem = "its trigger " + Quoted(name) + " acts on every write of the game's table";
        else if (type == "index" && StartsWithNoCase(sql, "CREATE UNIQUE"))
            problem = "its unique index " + Quoted(name) + " may refuse the game's writes";
    });
    if (rc != SQLITE_OK) return error;
    foreign = !hasTable && others > 0;
    if (foreign) return "it is not a preference store: it holds other tables and no prefs table";
    if (!problem.empty() || !hasTable) return problem;

    bool keyOk = false, valueOk = false;
    std::string extra;
    rc = Query(db, "PRAGMA table_info(prefs)", error, [&](sqlite3_stmt* s) {
        std::string name = ColumnText(s, 1), type = ColumnText(s, 2);
        int notNull = sqlite3_column_int(s, 3), pk = sqlite3_column_int(s, 5);
        const bool hasDefault = sqlite3_column_type(s, 4) != SQLITE_NULL;
        if (name == "key" && EqualsNoCase(type, "TEXT") && pk == 1) {
            keyOk = true;
        } else if (name == "value" && EqualsNoCase(type, "INTEGER") && notNull == 1 && pk == 0) {
            valueOk = true;
        } else if (pk != 0 || (notNull && !hasDefault) || name == "key" || name == "value") {
            if (extra.empty()) extra = name;
        }
    });
    if (rc != SQLITE_OK) return error;
    if (!keyOk || !valueOk || !extra.empty())
        return "its prefs table does not have the shape (key TEXT PRIMARY KEY, value INTEGER NOT NULL)" +
               (extra.empty() ? std::string() : ": its column " + Quoted(extra) + " would need a value");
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
    if (IsDamageCode(rc)) return Fail(a, Outcome::kDamaged, what + ": " + error);
    // Said as the cause, not as SQLite's "disk I/O error": a full disk, a quota, a file-size limit.
    const int systemErrno = a.db ? sqlite3_system_errno(a.db) : 0;
    const std::string room = IsOutOfRoom(rc, systemErrno) ? RoomProblem(a.path, systemErrno) : std::string();
    a.playerReason = room.empty() ? std::string(DescribeFailure(rc & 0xff)) : room;
    return Fail(a, Outcome::kUnusable, (room.empty() ? "" : room + ": ") + what + ": " + error);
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

// Problems the full check reports that rebuilding the indexes mends: the table's rows are whole, an index
// disagrees with them.
bool IndexProblem(const std::string& message) {
    return message.find("missing from index") != std::string::npos ||
           message.rfind("wrong # of entries in index", 0) == 0 ||
           message.find("non-unique entry in index") != std::string::npos;
}

// Mends a store whose rows are whole but whose key index disagrees with them (the full check said so): a
// flipped bit in a key of the table leaves the index holding the key as it was written, so the value is kept
// under that key too, and the indexes are rebuilt from the table. Returns the keys the index gave back
// ("Bmx_Bike" for a row that now reads "Bmx_Bikd"), for the log; rc is SQLite's result.
std::vector<std::string> RepairIndex(sqlite3* db, int& rc, std::string& error) {
    std::map<sqlite3_int64, std::pair<std::string, sqlite3_int64>> rows;  // rowid -> key, value (the table)
    std::set<std::string, std::less<>> tableKeys;
    rc = Query(db, "SELECT rowid, key, value FROM prefs NOT INDEXED", error, [&](sqlite3_stmt* s) {
        rows[sqlite3_column_int64(s, 0)] = {ColumnText(s, 1), sqlite3_column_int64(s, 2)};
        tableKeys.insert(ColumnText(s, 1));
    });
    if (rc != SQLITE_OK) return {};
    std::vector<std::pair<std::string, sqlite3_int64>> regained;
    std::vector<std::string> said;
    // The index's own copy of each key (a covering scan reads it from the index, not from the table).
    std::string ignored;
    Query(db, "SELECT rowid, key FROM prefs INDEXED BY sqlite_autoindex_prefs_1", ignored,
          [&](sqlite3_stmt* s) {
              auto row = rows.find(sqlite3_column_int64(s, 0));
              const std::string key = ColumnText(s, 1);
              if (row == rows.end() || row->second.first == key || tableKeys.contains(key)) return;
              regained.emplace_back(key, row->second.second);
              said.push_back(Quoted(key) + " (read as " + Quoted(row->second.first) + " in the table)");
          });
    rc = Exec(db, "BEGIN IMMEDIATE", error);
    if (rc != SQLITE_OK) return {};
    rc = Exec(db, "REINDEX", error);
    for (const auto& [key, value] : regained) {
        if (rc != SQLITE_OK) break;
        sqlite3_stmt* insert = nullptr;
        rc = sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO prefs(key, value) VALUES(?1, ?2)", -1, &insert,
                                nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text64(insert, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            sqlite3_bind_int64(insert, 2, value);
            rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        }
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
        sqlite3_finalize(insert);
    }
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT", error);
    if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return said;
}

// Opens the file, checks it, and readies it for durable writes.
Attempt TryOpen(const std::string& path, bool namedByPlayer) {
    Attempt a;
    a.path = path;
    bool existed = EntryExists(path);
    a.created = !existed;
    if (existed && fs::is_regular_file(path) && !HasDatabaseHeader(path))
        return Fail(a, namedByPlayer ? Outcome::kForeign : Outcome::kDamaged,
                    "it is not a preference database");
    int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string error = a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc);
        // A file that is there but cannot be opened is unreadable: it goes aside like a damaged one.
        return Fail(a, existed ? Outcome::kDamaged : Outcome::kUnusable,
                    (existed ? "it cannot be opened: " : "it cannot be created: ") + error);
    }
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, kBusyTimeoutMs);

    // Read-only checks first, so nothing is written to a file that turns out not to be ours. The full check,
    // not the quick one: only the full one compares the key index with the rows, and a key damaged in one
    // of them reads as another key (docs/decisions.md has what it costs).
    std::string error;
    std::vector<std::string> problems;
    rc = Query(a.db, "PRAGMA integrity_check", error,
               [&](sqlite3_stmt* s) { problems.push_back(ColumnText(s, 0)); });
    if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be read", error);
    const bool whole = problems.size() == 1 && problems[0] == "ok";
    const bool mendable =
        !whole && !problems.empty() && std::all_of(problems.begin(), problems.end(), IndexProblem);
    if (!whole && !mendable) return Fail(a, Outcome::kDamaged, "it is damaged: " + problems.front());

    bool hasTable = false, foreign = false;
    std::string problem = CheckSchema(a.db, hasTable, foreign, rc);
    if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be read", problem);
    if (!problem.empty()) return Fail(a, foreign ? Outcome::kForeign : Outcome::kDamaged, problem);

    if (hasTable && !mendable) {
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
    if (mendable) {
        if (!hasTable) return Fail(a, Outcome::kDamaged, "it is damaged: " + problems.front());
        const std::vector<std::string> regained = RepairIndex(a.db, rc, error);
        if (rc != SQLITE_OK) return FailWithCode(a, rc, "it is damaged and cannot be repaired", error);
        std::vector<std::string> after;
        rc = Query(a.db, "PRAGMA integrity_check", error,
                   [&](sqlite3_stmt* s) { after.push_back(ColumnText(s, 0)); });
        if (rc != SQLITE_OK || after.size() != 1 || after[0] != "ok")
            return Fail(a, Outcome::kDamaged, "it is damaged: " + problems.front());
        std::string keys;
        for (std::size_t i = 0; i < regained.size() && i < kMaxRowsNamed; ++i)
            keys += (i ? ", " : "") + regained[i];
        Log::Error("Preference store " + path + " was damaged (" + problems.front() +
                   (problems.size() > 1 ? ", and " + std::to_string(problems.size() - 1) + " more" : "") +
                   "); repaired it by rebuilding its index" +
                   (keys.empty() ? std::string()
                                 : "; these keys keep their values as the index held them: " + keys));
        LoadRows(a.db, path, a, rc, error);
        if (rc != SQLITE_OK) return FailWithCode(a, rc, "it cannot be read", error);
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
    int rc = Query(a.db, "PRAGMA integrity_check", error, [&](sqlite3_stmt* s) {
        if (checks++ == 0) first = ColumnText(s, 0);
    });
    bool hasTable = false, foreign = false;
    if (rc == SQLITE_OK && checks == 1 && first == "ok" && CheckSchema(a.db, hasTable, foreign, rc).empty() &&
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

// A kill between the renames that set a damaged store aside leaves its log files (written after the store
// itself) under their old names beside no database, and a fresh store would take the log for its own and
// reset it. They go where the store went: beside the newest store set aside that lacks them, or under an
// aside name of their own.
void KeepLeftBehindLogs(const std::string& path) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
    if (EntryExists(path)) return;
    const fs::path file(path);
    const fs::path dir = file.parent_path();
    const std::string prefix = file.filename().string() + ".corrupt-";
    bool moved = false;
    for (const char* c : kCompanions) {
        if (!EntryExists(path + c)) continue;
        std::string target;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            bool companion = false;
            for (const char* other : kCompanions)
                if (name.size() > std::strlen(other) &&
                    name.compare(name.size() - std::strlen(other), std::string::npos, other) == 0)
                    companion = true;
            if (companion || EntryExists(e.path().string() + c)) continue;
            if (name > fs::path(target).filename().string()) target = e.path().string();
        }
        if (target.empty()) {
            const std::string base =
                path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
            target = base;
            for (int n = 1; EntryExists(target) || EntryExists(target + c); ++n)
                target = base + "-" + std::to_string(n);
        }
        fs::rename(path + c, target + c, ec);
        if (ec) {
            Log::Error("Preference store " + path + ": its left-over file " + path + c +
                       " could not be moved to " + target + c + ": " + ec.message());
            continue;
        }
        Log::Error("Preference store " + path + ": " + path + c +
                   " was left behind when a damaged store was set aside; moved it to " + target + c);
        moved = true;
    }
    if (moved) SyncDir(dir);
}

// What there is at `path` when it is not a plain file (a folder, a FIFO, a device, a socket): such a thing is
// never opened or moved as a store. Empty for a plain file or nothing at all.
std::string NotAFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st) || fs::is_regular_file(st)) return {};
    if (fs::is_directory(st)) return "it is a folder, not a preference store";
    return "it is not a plain file (a FIFO, a device or a socket)";
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path, PrefsOpenDesc desc) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(path));
    if (path == ":memory:") return store;
    // The store could not be opened: the run plays in memory. With `retry` it keeps trying to open the file
    // (RetryUnsaved) and saves what was kept meanwhile once it can.
    auto fallBack = [&](const std::string& reason, const std::string& playerReason, bool retry) {
        Log::Error("Preference store " + Quoted(path) + " cannot be used (" + reason +
                   "); playing on in memory" +
                   (retry ? ", trying again every second: what is written meanwhile is saved once the file "
                            "can be written"
                          : ", values written this run will not be saved"));
        if (retry) {
            store->reopen_ = true;
            store->failing_ = true;
            store->problem_ = playerReason.empty() ? "saving failed" : playerReason;
        }
        return std::move(store);
    };
    auto refuse = [&](const std::string& reason) {
        store->refusal_ = reason;
        Log::Error("Preference store " + Quoted(path) + " is refused (" + reason +
                   "); it is left as it is, and this run plays in memory without saving");
        return std::move(store);
    };
    if (path.empty()) return fallBack("no path was given", {}, false);
    if (const std::string why = NotAFile(path); !why.empty()) return refuse(why);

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
        if (ec || !fs::is_directory(dir, ec)) {
            // A disk full before the first save: tried again once there is room.
            const std::string room = RoomProblem(path, ec.value());
            return fallBack("its folder " + dir.string() + " cannot be created: " + ec.message(),
                            room.empty() ? "its folder cannot be made" : room, true);
        }
    }

    KeepLeftBehindLogs(path);
    Attempt a = TryOpen(path, desc.namedByPlayer);
    if (a.outcome == Outcome::kForeign && desc.namedByPlayer) return refuse(a.reason);
    if (a.outcome == Outcome::kDamaged || a.outcome == Outcome::kForeign) {
        if (MoveAside(path, a.reason).empty())
            return fallBack("the damaged file could not be moved aside", {}, false);
        a = TryOpen(path, desc.namedByPlayer);
        if (a.outcome == Outcome::kDamaged || a.outcome == Outcome::kForeign)
            return fallBack("a fresh database cannot be started: " + a.reason, {}, false);
    }
    if (a.outcome == Outcome::kUnusable && a.rows.empty()) a.rows = ReadOnlyRows(path);
    for (auto& [key, value] : a.rows) store->values_.insert_or_assign(std::move(key), value);
    if (a.outcome != Outcome::kReady) {
        if (!store->values_.empty())
            Log::Info("Preference store " + path + ": read " + std::to_string(store->values_.size()) +
                      " saved keys; they are used for this run");
        return fallBack(a.reason, a.playerReason, true);
    }

    store->db_ = a.db;
    store->upsert_ = a.upsert;
    if (a.created) SyncDir(dir);
    for (const fs::path& d : newDirs) SyncDir(d.parent_path());
    Log::Info("Preference store " + path + " opened with " + std::to_string(store->values_.size()) + " keys");
    return store;
}

bool PrefsStore::Reopen() {
    std::error_code ec;
    if (const fs::path dir = fs::path(path_).parent_path(); !dir.empty()) fs::create_directories(dir, ec);
    KeepLeftBehindLogs(path_);
    Attempt a = TryOpen(path_, false);
    if (a.outcome != Outcome::kReady) {
        Fail(a, a.outcome, {});
        return false;
    }
    // What the file holds now, except what this run wrote meanwhile.
    for (auto& [key, value] : a.rows)
        if (!unsaved_.contains(key)) values_.insert_or_assign(std::move(key), value);
    db_ = a.db;
    upsert_ = a.upsert;
    reopen_ = false;
    SyncDir(fs::path(path_).parent_path());
    Log::Info("Preference store " + path_ + " could be opened at last");
    SaveUnsaved();
    return true;
}

// The platform layer knows where each platform keeps a program's data.
std::string PrefsStore::DefaultPath() {
    return DefaultPrefsPath();
}

PrefsStore::~PrefsStore() {
    // One last try for a store that could not be opened: the room may be back.
    if (!db_ && reopen_ && (!unsaved_.empty() || !heldFiles_.empty())) Reopen();
    if ((db_ || reopen_) && (!unsaved_.empty() || !heldFiles_.empty()) && !(db_ && SaveUnsaved())) {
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

bool PrefsStore::Remember(std::span<const PrefWrite> writes) {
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
        if ((db_ || reopen_) && !unsaved_.contains(w.key)) unsaved_.emplace(w.key);
    }
    return changed;
}

void PrefsStore::SetInts(std::span<const PrefWrite> writes) {
    const bool changed = Remember(writes);
    if (!db_ || (!changed && unsaved_.empty())) return;
    SaveUnsaved();
}

bool PrefsStore::Update(std::string_view key, const std::function<std::optional<int32_t>(int32_t)>& change,
                        std::span<const PrefWrite> alsoWrite) {
    // Another copy of the game may have saved a new value since this one last read it: the value is read
    // from the file inside the transaction that writes the result, so no change of either copy is lost. A
    // value this run still holds back (a full disk) is newer than the file's and is used instead.
    int32_t current = GetInt(key);
    bool inTransaction = false;
    if (db_ && !unsaved_.contains(key)) {
        sqlite3_busy_timeout(db_, kChangeBusyTimeoutMs);
        const int begun = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        inTransaction = begun == SQLITE_OK;
        if ((begun & 0xff) == SQLITE_BUSY)
            Log::Error("Preferences: another copy of the game held the store for " +
                       std::to_string(kChangeBusyTimeoutMs / 1000) + " s; " + std::string(key) +
                       " is saved from this copy's value, which may miss the other's change");
    }
    if (inTransaction) {
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &read, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text64(read, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
            if (sqlite3_step(read) == SQLITE_ROW && sqlite3_column_type(read, 0) == SQLITE_INTEGER) {
                const sqlite3_int64 saved = sqlite3_column_int64(read, 0);
                if (saved >= INT32_MIN && saved <= INT32_MAX) {
                    current = static_cast<int32_t>(saved);
                    values_.insert_or_assign(std::string(key), current);
                }
            }
        }
        sqlite3_finalize(read);
    }
    const std::optional<int32_t> next = change(current);
    if (!next) {
        if (inTransaction) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    std::vector<PrefWrite> writes{{key, *next}};
    writes.insert(writes.end(), alsoWrite.begin(), alsoWrite.end());
    Remember(writes);
    if (inTransaction) {
        lastTry_ = std::chrono::steady_clock::now();
        if (CommitUnsaved(true) == SQLITE_DONE && heldFiles_.empty()) {
            SavedAgain();
            return true;
        }
    }
    if (db_) SaveUnsaved();
    return true;
}

void PrefsStore::RetryUnsaved(std::chrono::steady_clock::time_point now) {
    if (!db_) {
        if (!reopen_ || now - lastTry_ < std::chrono::seconds(1)) return;
        lastTry_ = now;
        Reopen();
        return;
    }
    if (now - lastLook_ >= std::chrono::seconds(1)) {
        lastLook_ = now;
        TakeOtherCopysChanges();
    }
    if (unsaved_.empty() && heldFiles_.empty()) return;
    if (now - lastTry_ < std::chrono::seconds(1)) return;
    SaveUnsaved();
}

void PrefsStore::TakeOtherCopysChanges() {
    // SQLite counts the changes other connections commit; only when there are any is the table read again.
    std::string error;
    sqlite3_int64 version = 0;
    if (Query(db_, "PRAGMA data_version", error,
              [&](sqlite3_stmt* s) { version = sqlite3_column_int64(s, 0); }) != SQLITE_OK)
        return;
    if (version == dataVersion_) return;
    const bool first = dataVersion_ == 0;
    dataVersion_ = version;
    if (first) return;
    Query(db_, "SELECT key, value FROM prefs", error, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER) return;
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        std::string key = ColumnText(s, 0);
        if (v < INT32_MIN || v > INT32_MAX || unsaved_.contains(key)) return;
        values_.insert_or_assign(std::move(key), static_cast<int32_t>(v));
    });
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

bool PrefsStore::WaitsForItsFile(std::string_view key) const {
    for (const auto& [name, held] : heldFiles_)
        if (held.key == key) return true;
    return false;
}

int PrefsStore::CommitUnsaved(bool begun) {
    auto failed = [this](int rc) {
        lastError_ = sqlite3_errmsg(db_);
        lastErrno_ = sqlite3_system_errno(db_);
        // A failed statement may leave the transaction open; it must not swallow the next write.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    };
    int rc = begun ? SQLITE_OK : sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    // A key whose file is not on the disk yet waits for it: the file always goes first.
    std::vector<std::string> written;
    for (const std::string& key : unsaved_) {
        if (WaitsForItsFile(key)) continue;
        auto v = values_.find(key);
        rc = WriteRow(key, v == values_.end() ? 0 : v->second);
        if (rc != SQLITE_DONE) return failed(rc);
        written.push_back(key);
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    for (const std::string& key : written) unsaved_.erase(key);
    // This run's own commit is not another copy's change.
    std::string error;
    Query(db_, "PRAGMA data_version", error,
          [&](sqlite3_stmt* s) { dataVersion_ = sqlite3_column_int64(s, 0); });
    InstallStaged();
    return SQLITE_DONE;
}

bool PrefsStore::SaveUnsaved() {
    lastTry_ = std::chrono::steady_clock::now();
    std::string fileError = SaveHeldFiles();
    int rc = CommitUnsaved(false);
    if ((rc != SQLITE_DONE && IsOutOfRoom(rc, lastErrno_)) || !fileError.empty()) {
        // The log only grows until it is folded back into the file: do that now and empty it, then try again
        // in the room that frees.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        fileError = SaveHeldFiles();
        rc = CommitUnsaved(false);
    }
    if (rc != SQLITE_DONE || !fileError.empty()) {
        ReportWriteFailure(rc, fileError);
        return false;
    }
    SavedAgain();
    return true;
}

void PrefsStore::SavedAgain() {
    if (!failing_) return;
    Log::Info("Preference store " + path_ + ": saving works again; every value is saved");
    failing_ = false;
    problem_.clear();
    ++recoveries_;
}

bool PrefsStore::Flush() {
    if (!db_) return !reopen_;
    if ((!unsaved_.empty() || !heldFiles_.empty()) && !SaveUnsaved()) return false;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("Preference store " + path_ + ": the write-ahead log could not be folded into the file (" +
                   sqlite3_errmsg(db_) + "); every saved value is still in the log");
        return false;
    }
    return true;
}

void PrefsStore::ReportWriteFailure(int code, const std::string& fileError) {
    const bool keysFailed = code != SQLITE_DONE;
    std::string room;
    if (keysFailed && IsOutOfRoom(code, lastErrno_)) room = RoomProblem(path_, lastErrno_);
    if (!keysFailed) room = RoomProblem(path_, 0);
    problem_ = !room.empty() ? room
               : keysFailed  ? std::string(DescribeFailure(code & 0xff))
                             : "saving failed";
    if (failing_) return;  // said once for the whole spell of failures
    failing_ = true;
    const std::string detail = keysFailed ? lastError_ : "a file " + fileError;
    Log::Error("Preference store " + path_ + ": saving is failing, " +
               std::to_string(unsaved_.size() + heldFiles_.size()) + " values could not be saved (" +
               problem_ + ": " + detail +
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
