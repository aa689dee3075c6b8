/*
 * Serves typed values from a map in memory and mirrors changes to one SQLite table through a queue
 * that holds the newest change per key. Opening attaches to the file, and if that file is damaged
 * it is moved aside and the attach runs a second time. Setters and deletions change the map first,
 * then the queue, and Flush sends the whole queue in one transaction unless an earlier failure is
 * still waiting for its retry. A failed transaction leaves the queue as it was for Tick, Save or
 * the destructor to try again. Without a database handle the same methods work on the map alone.
 */
#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/WriteAheadLog.h"

namespace quorvel {

namespace {

// The type column; stored files depend on these numbers.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// The value column has no declared type, so SQLite keeps integers, reals and text as they were
// bound instead of converting them. The key column compares bytewise by default, which keeps "A"
// and "a" apart.
constexpr const char* kCreateTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
// ON CONFLICT (key) needs a unique key column. Attach therefore checks the primary key of an
// existing table before it prepares this.
constexpr const char* kUpsert =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kRemove = "DELETE FROM kv WHERE key = ?1";

// While the game runs no write may hold a frame up for long; at start-up and at exit a
// program that briefly holds the file is worth waiting for.
constexpr int kFrameBusyMs = 4;
constexpr int kOpenBusyMs = 2000;

// Codes that mean the file itself is bad, as opposed to the folder or the disk refusing us.
bool IsDamage(int rc) {
    // The low byte of an extended result code is its primary code: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff gives 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// Codes that say nothing about the file: another try may succeed.
bool IsTransient(int rc) {
    int primary = rc & 0xff;
    // Attach treats a failure to prepare the statements as damage unless its code is listed here,
    // so a code left out can get the file moved aside.
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
           primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN;
}

bool IsDiskFull(int rc, int systemErrno) {
    // The errno catches a full disk or an exhausted quota that SQLite reports under another code,
    // such as an I/O error.
    return (rc & 0xff) == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT;
}

KeyValueStore::WriteProblem ProblemOf(int rc, int systemErrno) {
    // Tested first, so that an I/O error with ENOSPC behind it counts as DiskFull and not as
    // Refused.
    if (IsDiskFull(rc, systemErrno)) return KeyValueStore::WriteProblem::DiskFull;
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return KeyValueStore::WriteProblem::InUse;
    return KeyValueStore::WriteProblem::Refused;
}

// Why a store cannot be opened, in words for the player's terminal.
std::string Reason(int rc, int systemErrno, const std::string& path, const std::string& message) {
    int primary = rc & 0xff;
    std::error_code ec;
    if (IsDiskFull(rc, systemErrno)) return "the disk is full";
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "another program is using it";
    // Asked before the permission tests, so a folder gets its own wording even when the errno
    // would also match one of those.
    if (std::filesystem::is_directory(path, ec)) return "it is a folder, not a file";
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || systemErrno == EACCES ||
        systemErrno == EROFS || systemErrno == EPERM)
        return "it cannot be written (read-only)";
    return systemErrno != 0 ? message + ": " + std::strerror(systemErrno) : message;
}

const char* StorageClassName(int storageClass) {
    switch (storageClass) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "bytes";
        default:
            return "nothing (NULL)";
    }
}

// The cases follow the order of the alternatives in Value, as does the switch in Commit;
// reordering the variant means changing both.
std::string Describe(const KeyValueStore::Value& v) {
    switch (v.index()) {
        case 0:
            return "the integer " + std::to_string(std::get<int32_t>(v));
        case 1:
            return "the float " + std::to_string(std::get<float>(v));
        default:
            return "the string \"" + std::get<std::string>(v) + "\"";
    }
}

// A whole decimal integer and nothing else.
std::optional<int64_t> ParseInteger(const std::string& text) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars takes no leading blank or plus sign and reports overflow, so "+12", "12 " and a
    // number beyond 64 bits all give nullopt.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<double> ParseReal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use. For "1.5x" it ends at the x, short of the
    // full size, and the text is rejected.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A double outside float range would be undefined to convert; NaN and infinities pass.
float ClampToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isfinite(v) && std::fabs(v) > kMax) return static_cast<float>(v > 0 ? kMax : -kMax);
    return static_cast<float>(v);
}

// "YYYYmmdd-HHMMSS" in UTC, computed without the C library so the process time zone cannot
// change the name.
std::string Stamp(double nowUtcSeconds) {
    constexpr double kLimit = 1e13;  // far beyond any real date, small enough for int64 days
    // Casting NaN, an infinity or a huge double to int64 would be undefined, so non-finite times
    // become 0 and the others are held within the limit.
    double clamped = std::isfinite(nowUtcSeconds)
                         ? std::fmax(-kLimit, std::fmin(kLimit, std::floor(nowUtcSeconds)))
                         : 0.0;
    auto total = static_cast<int64_t>(clamped);
    int64_t days = total / 86400, secs = total % 86400;
    // Division truncates towards zero, so times before 1970 need a borrow: -1 gives day 0 and
    // second -1, which becomes day -1 and second 86399, or 23:59:59 on the day before.
    if (secs < 0) {
        secs += 86400;
        days -= 1;
    }
    LocalDate d = Clock::DateOfDayNumber(days);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", d.year, d.month, d.day,
                  static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                  static_cast<int>(secs % 60));
    return buf;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // Looks at the link itself, so a symbolic link whose target is gone still counts as a taken
    // name.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Moves the damaged file and its journal companions aside, never over an earlier one.
// Returns the new path of the main file, or "" if it could not be moved.
std::string MoveAside(const std::string& path, double nowUtcSeconds) {
    std::string base = path + ".damaged-" + Stamp(nowUtcSeconds);
    std::string aside = base;
    // A rename can silently replace an existing file, so a free name is sought first: base, then
    // base-2, base-3 and so on. The "-wal" name is tested too because the log moves along under
    // the same stem.
    for (int n = 2; Exists(aside) || Exists(aside + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    // The main file goes first. If it cannot be moved, its companions stay where they are and the
    // set is not split.
    if (ec) {
        Log::Error("Store: could not move the damaged file \"" + path + "\" aside to \"" + aside +
                   "\": " + ec.message());
        return "";
    }
    // A stale write-ahead log would otherwise be replayed into the clean store.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        // Companions exist only in some journal modes. Failing to move one is logged, but the main
        // file's new path is still returned.
        if (!Exists(path + companion)) continue;
        std::filesystem::rename(path + companion, aside + companion, ec);
        if (ec) {
            Log::Error("Store: could not move \"" + path + companion + "\" aside: " + ec.message());
        }
    }
    return aside;
}

}  // namespace

// Result of attaching to the file: usable, damaged (move aside and retry), or unusable.
enum class KeyValueStore::AttachResult { Ok, Damaged, Failed };

// On Ok the handle is open, the four statements are prepared and values_ holds the rows. On any
// other result Detach has run, so Attach can be called again on the same object; Failed also
// leaves the reason in openError_.
KeyValueStore::AttachResult KeyValueStore::Attach() {
    auto fail = [this](int rc, const std::string& what, bool damaged) {
        std::string message =
            db_ && sqlite3_errcode(db_) != SQLITE_OK ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const int systemErrno = db_ ? sqlite3_system_errno(db_) : 0;
        if (damaged) {
            Log::Info("Store: \"" + path_ + "\" is not a usable store (" + what + ": " + message +
                      ")");
        } else {
            openError_ = Reason(rc, systemErrno, path_, message);
            Log::Error("Store: cannot open \"" + path_ + "\" (" + what + ": " + message +
                       (systemErrno ? std::string(", ") + std::strerror(systemErrno) : "") + ")");
        }
        // Must follow the reads of the message and errno above, since it closes the handle they
        // come from.
        Detach();
        return damaged ? AttachResult::Damaged : AttachResult::Failed;
    };
    auto failed = [&fail](int rc, const std::string& what) { return fail(rc, what, IsDamage(rc)); };
    auto damaged = [this](const std::string& why) {
        Log::Info("Store: \"" + path_ + "\" " + why);
        Detach();
        return AttachResult::Damaged;
    };
    // One integer or text from a query; rc is SQLITE_ROW or SQLITE_DONE when it ran.
    auto query = [this](const char* sql, std::string& text) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(stmt);
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Copied before finalize, which frees the memory t points to. No row gives an empty text,
        // which is how Attach learns that there is no kv.
        text = rc == SQLITE_ROW && t ? t : "";
        sqlite3_finalize(stmt);
        return rc;
    };
    auto ran = [](int rc) { return rc == SQLITE_ROW || rc == SQLITE_DONE; };

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails; the failure path closes it
    // through Detach.
    if (rc != SQLITE_OK) return failed(rc, "open");
    // SQLite may fall back to opening a write-protected file for reading and still report success.
    // This is passed as not damaged, so the file stays in place.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "read-only", false);
    // Closing would otherwise checkpoint a damaged file's log into it and delete the log.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Results can carry extended codes from here on, which is why the helpers above mask the low
    // byte.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kOpenBusyMs);

    // Everything is checked and read before the first write (the switch of journal mode
    // included), so a damaged or foreign file goes aside byte for byte as it was found. The
    // first statement reads the header: a file that is not a database fails here.
    std::string kvType, otherTables, columns;
    rc = query(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "AND name <> 'kv' COLLATE NOCASE",
        otherTables);
    if (!ran(rc)) return failed(rc, "schema");
    // Table names in SQLite ignore case, so a table called KV would also collide with the CREATE
    // TABLE below.
    rc = query("SELECT type FROM sqlite_schema WHERE name = 'kv' COLLATE NOCASE", kvType);
    if (!ran(rc)) return failed(rc, "schema");
    // No entry named kv. Together with a table count of "0" this means a new or empty database
    // that may be filled.
    const bool fresh = kvType.empty();
    if (fresh && otherTables != "0") return damaged("holds another program's tables");
    if (!fresh && kvType != "table") return damaged("holds kv as a " + kvType + ", not a table");
    if (!fresh) {
        // Exactly (key PRIMARY KEY, type, value): the write statement relies on the key.
        rc = query(
            "SELECT group_concat(lower(name) || ':' || pk, ',') FROM "
            "(SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid)",
            columns);
        if (!ran(rc)) return failed(rc, "schema");
        // The number is the column's place in the primary key, counted from 1, with 0 for columns
        // outside it. A table keyed on key and type would give "key:1,type:2,value:0" and is
        // turned away.
        if (columns != "key:1,type:0,value:0")
            return damaged("holds a kv table of another shape (" + columns + ")");

        // Reading every row also walks the whole table, so a broken page shows up now.
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc, "read");
        values_.clear();
        rc = ReadRows(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            // Rows read before the broken page are already in the map; without this they would
            // show up in the clean store that the second Attach starts.
            values_.clear();
            return failed(rc, "read");
        }
        // A table the statements cannot be made for is as damaged as one that cannot be read.
        rc = PrepareStatements();
        if (rc != SQLITE_OK) {
            values_.clear();
            // A code that may pass on another try, such as SQLITE_BUSY, leaves the file where it
            // is; others count as damage.
            return fail(rc, "prepare", !IsTransient(rc));
        }
    }

    // From here on the file is ours.
    std::string mode;
    rc = query("PRAGMA journal_mode", mode);
    if (rc == SQLITE_ROW && mode != "wal") rc = query("PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_ROW) return failed(rc, "journal mode");
    if (mode != "wal") Log::Info("Store: \"" + path_ + "\" runs in journal mode " + mode);
    // Under WAL this setting syncs at checkpoints and not at each commit; Save asks for a
    // checkpoint when more is wanted.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "synchronous");
    // The statements name kv, so for a new file they can be prepared only after the table exists.
    if (fresh) {
        rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc, "create table");
        rc = PrepareStatements();
        if (rc != SQLITE_OK) return failed(rc, "prepare");
    }
    // The file has passed its checks, so closing may fold the log into it again.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db_, kFrameBusyMs);
    return AttachResult::Ok;
}

// BEGIN IMMEDIATE takes the write lock at once, so a file in use is noticed before the first
// change and not halfway through. If one statement fails, those already made stay in their members
// until Detach frees them.
int KeyValueStore::PrepareStatements() {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kUpsert, &upsert_},
        {kRemove, &remove_},
        {"BEGIN IMMEDIATE", &begin_},
        {"COMMIT", &commit_},
    };
    for (const auto& [sql, stmt] : statements) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// Every row into memory. A value stored as another type than its row says, or beyond what the
// type holds, is read as near to what it says as can be, always with a log line.
int KeyValueStore::ReadRows(sqlite3_stmt* stmt) {
    auto odd = [this](const std::string& key, const std::string& what) {
        Log::Info("Store: \"" + key + "\" in \"" + path_ + "\" " + what);
    };
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The byte count is asked for after the text, so it is the length of the UTF-8 form, and
        // it keeps a key with a zero byte whole.
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        // Skipping a row leaves it in the file. It is replaced when its key is next written and
        // goes when the table is cleared.
        if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
            odd(key, "has no type number; skipped");
            continue;
        }
        const int type = sqlite3_column_int(stmt, 1);
        // Read before any value is fetched, because fetching it as another type can change what
        // SQLite reports here.
        const int stored = sqlite3_column_type(stmt, 2);
        std::string text;
        if (stored == SQLITE_TEXT || stored == SQLITE_BLOB) {
            // Text first: asking for a number would convert the value in place.
            const auto* t = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
            text.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        }
        const std::string as = std::string("is stored as ") + StorageClassName(stored);
        switch (type) {
            case kInt: {
                // Stays 0 for NULL, bytes and text that is not a whole integer, such as "12abc".
                int64_t v = 0;
                if (stored == SQLITE_INTEGER) {
                    v = sqlite3_column_int64(stmt, 2);
                } else if (stored == SQLITE_FLOAT) {
                    const double d = sqlite3_column_double(stmt, 2);
                    // The bounds lie inside the int64 range, as casting a larger double would be
                    // undefined. 1e20 becomes 9e18 here and then 2147483647 below; 2.9 is cut to
                    // 2.
                    v = std::isfinite(d) ? static_cast<int64_t>(std::clamp(d, -9e18, 9e18)) : 0;
                } else if (auto parsed = ParseInteger(text); parsed && stored == SQLITE_TEXT) {
                    v = *parsed;
                }
                const int32_t read = ClampToInt32(v);
                if (stored != SQLITE_INTEGER) {
                    odd(key, as + (text.empty() ? "" : " (\"" + text + "\")") +
                                 " where an integer belongs; read as " + std::to_string(read));
                } else if (read != v) {
                    odd(key, "holds " + std::to_string(v) + ", beyond a 32-bit integer; read as " +
                                 std::to_string(read));
                }
                values_.insert_or_assign(std::move(key), read);
                break;
            }
            case kFloat: {
                // SQLite keeps a NaN as NULL.
                double d = std::numeric_limits<double>::quiet_NaN();
                if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) {
                    d = sqlite3_column_double(stmt, 2);
                } else if (stored != SQLITE_NULL) {
                    // Text that is not a number, and bytes, read as 0; NULL does not come here and
                    // keeps the NaN.
                    d = stored == SQLITE_TEXT ? ParseReal(text).value_or(0.0) : 0.0;
                }
                const float read = ClampToFloat(d);
                // NULL is left out because it is the normal stored form of a NaN; an integer is
                // converted but logged.
                if (stored != SQLITE_FLOAT && stored != SQLITE_NULL) {
                    odd(key, as + (text.empty() ? "" : " (\"" + text + "\")") +
                                 " where a float belongs; read as " + std::to_string(read));
                } else if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                    odd(key, "holds " + std::to_string(d) + ", beyond a float; read as " +
                                 std::to_string(read));
                }
                values_.insert_or_assign(std::move(key), read);
                break;
            }
            case kString: {
                if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT) {
                    // SQLite writes the number out as text, so a stored 5 reads as "5". Bytes were
                    // copied unchanged above, and NULL gives the empty string.
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                    text = t ? t : "";
                }
                if (stored != SQLITE_TEXT)
                    odd(key, as + " where a string belongs; read as \"" + text + "\"");
                values_.insert_or_assign(std::move(key), std::move(text));
                break;
            }
            default:
                odd(key, "has the unknown type " + std::to_string(type) + "; skipped");
                break;
        }
    }
    return rc;
}

void KeyValueStore::Detach() {
    for (sqlite3_stmt** stmt : {&upsert_, &remove_, &begin_, &commit_}) {
        // Statements go before the connection they belong to. Finalizing a null statement does
        // nothing, so this also works after a partly failed Attach and for a store in memory.
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

namespace {

// Copies a write-ahead log that recovery will not take whole beside the store, never over an
// earlier copy. Returns the copy's path, or "".
std::string CopyLogAside(const std::string& path, double nowUtcSeconds, const WriteAheadLog& wal) {
    std::string base = path + "-wal.damaged-" + Stamp(nowUtcSeconds);
    std::string copy = base;
    for (int n = 2; Exists(copy); ++n) copy = base + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::copy_file(path + "-wal", copy, ec);
    const std::string what =
        wal.headerValid
            ? "is damaged after frame " + std::to_string(wal.validFrames) + " of " +
                  std::to_string(wal.frames) + "; SQLite kept the writes of its first " +
                  std::to_string(wal.replayedFrames) + " frames and dropped the rest"
            : "has a damaged header; SQLite took none of its " + std::to_string(wal.bytes) +
                  " bytes";
    // Failing to keep the copy does not stop the store from opening; Open just ends up with an
    // empty logCopyPath.
    if (ec) {
        Log::Error("Store: the write-ahead log of \"" + path + "\" " + what +
                   "; could not keep a copy: " + ec.message());
        return "";
    }
    Log::Error("Store: the write-ahead log of \"" + path + "\" " + what + "; kept a copy in \"" +
               copy + "\"");
    return copy;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path, double nowUtcSeconds,
                                                   std::string* error) {
    auto refuse = [error](const std::string& why) -> std::unique_ptr<KeyValueStore> {
        if (error) *error = why;
        return nullptr;
    };
    std::filesystem::path file(path);
    // A bare file name has no parent, and there is then no folder to create.
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            Log::Error("Store: cannot create the folder \"" + file.parent_path().string() +
                       "\": " + ec.message());
            return refuse("cannot create its folder: " + ec.message());
        }
    }
    // Read before SQLite recovers the log: what recovery drops is gone from it afterwards.
    const WriteAheadLog wal = WriteAheadLog::Inspect(path + "-wal");
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    // Attach opens path_, so it must be set first.
    store->path_ = path;
    AttachResult result = store->Attach();
    // Only damage moves the file. A Failed result, for example from a lock or a read-only file,
    // leaves it untouched and refuses the store.
    if (result == AttachResult::Damaged) {
        std::string aside = MoveAside(path, nowUtcSeconds);
        if (aside.empty()) return refuse("it is damaged and cannot be moved aside");
        store->movedAside_ = aside;
        Log::Error("Store: \"" + path + "\" was damaged; moved it to \"" + aside +
                   "\" and started a clean store");
        result = store->Attach();
    } else if (result == AttachResult::Ok && wal.LosesWrites()) {
        // Needed only when the store was kept: a damaged file has already had its log moved aside
        // with it.
        store->logCopy_ = CopyLogAside(path, nowUtcSeconds, wal);
    }
    if (result != AttachResult::Ok) return refuse(store->openError_);
    return store;
}

// db_ stays null, so Write and DeleteAll change the map and return before queueing anything, and
// Flush and Save have nothing to do.
std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

// A successful last attempt still calls the onCommitted_ listener, so whatever that listener uses
// must outlive the store.
KeyValueStore::~KeyValueStore() {
    if (db_ && queuedWrites() > 0) {
        // The game is over: waiting now holds up no frame.
        batchDepth_ = 0;
        sqlite3_busy_timeout(db_, kOpenBusyMs);
        const size_t queued = queuedWrites();
        if (!Flush(true)) {
            Log::Error("Store: " + std::to_string(queued) + " changes never reached \"" + path_ +
                       "\"");
        }
    }
    Detach();
}

// An empty value means deletion. The map changes first, so readers see the new state even when the
// disk refuses it.
void KeyValueStore::Write(const std::string& key, const std::optional<Value>& value) {
    if (value) {
        values_.insert_or_assign(key, *value);
    } else {
        values_.erase(key);
    }
    if (!db_) return;
    // Replaces an older change to the same key: setting 1, setting 2 and then deleting leaves a
    // single entry, the deletion. It is kept as an entry because the file may still hold the row.
    dirty_.insert_or_assign(key, value);
    if (batchDepth_ == 0) Flush(false);
}

// Sends the queue as one transaction. The queue is emptied only after COMMIT succeeds, so a
// failure at any step leaves it complete for the next attempt.
int KeyValueStore::Commit() {
    auto step = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        // Resetting makes the statement usable for the next key, and clearing drops the pointers
        // bound below, which SQLite does not own.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    int rc = step(begin_);
    if (rc != SQLITE_OK) return rc;
    // Goes before the queued changes because these were made after the clear. Setting a, DeleteAll
    // and setting b empties the table and then writes b.
    if (clearAll_) rc = sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr);
    for (const auto& [key, value] : dirty_) {
        if (rc != SQLITE_OK) break;
        if (!value) {
            sqlite3_bind_text64(remove_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            rc = step(remove_);
            continue;
        }
        // SQLITE_STATIC makes SQLite use the bytes in place. They belong to dirty_, which does not
        // change until the step is done.
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        switch (value->index()) {
            case 0:
                sqlite3_bind_int(upsert_, 2, kInt);
                sqlite3_bind_int(upsert_, 3, std::get<int32_t>(*value));
                break;
            case 1:
                sqlite3_bind_int(upsert_, 2, kFloat);
                // A float widens to a double exactly, so it reads back as the same number. SQLite
                // stores a NaN as NULL, which ReadRows turns back into a NaN.
                sqlite3_bind_double(upsert_, 3, std::get<float>(*value));
                break;
            default: {
                const auto& text = std::get<std::string>(*value);
                sqlite3_bind_int(upsert_, 2, kString);
                sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC,
                                    SQLITE_UTF8);
                break;
            }
        }
        rc = step(upsert_);
    }
    if (rc == SQLITE_OK) rc = step(commit_);
    if (rc != SQLITE_OK) {
        // Some failures end the transaction by themselves; whatever is left must not linger.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    // Emptied before the listener runs, so that it finds the queue without the changes just saved.
    dirty_.clear();
    clearAll_ = false;
    if (onCommitted_) onCommitted_();
    return SQLITE_OK;
}

bool KeyValueStore::Flush(bool retry) {
    // True means nothing is left waiting, which is also the answer for a store in memory or an
    // empty queue.
    if (!db_ || (dirty_.empty() && !clearAll_)) return true;
    // While the disk refuses, only the retry tries: a write must not wait out the disk again.
    if (problem_ != WriteProblem::None && !retry) return false;
    // Counted now because a successful Commit empties the queue.
    const size_t queued = queuedWrites();
    const int rc = Commit();
    if (rc == SQLITE_OK) {
        if (problem_ != WriteProblem::None) {
            Log::Info("Store: \"" + path_ + "\" takes writes again; " + std::to_string(queued) +
                      " queued changes saved");
            problem_ = WriteProblem::None;
        }
        return true;
    }
    const int systemErrno = sqlite3_system_errno(db_);
    const WriteProblem problem = ProblemOf(rc, systemErrno);
    // Logs when trouble starts or changes its kind, not at each retry. Going from DiskFull to
    // InUse writes two lines but raises problemCount_ only once, since the failure never ended.
    if (problem_ == WriteProblem::None || problem != problem_) {
        if (problem_ == WriteProblem::None) ++problemCount_;
        Log::Error("Store: could not write to \"" + path_ + "\" (" + sqlite3_errstr(rc) +
                   (systemErrno ? std::string(", ") + std::strerror(systemErrno) : "") + "); " +
                   std::to_string(queued) + " changes are kept and retried");
    }
    problem_ = problem;
    // Each failed attempt starts the full wait again.
    retryIn_ = kRetrySeconds;
    return false;
}

void KeyValueStore::Tick(double seconds) {
    // A retry sends the whole queue, so during a batch it would commit half of it; the countdown
    // stands still until the batch ends.
    if (problem_ == WriteProblem::None || batchDepth_ > 0) return;
    // From 0.5 and frames of 0.2 seconds, the wait goes to 0.3, 0.1 and then below zero, so the
    // third call retries.
    retryIn_ -= seconds;
    if (retryIn_ > 0) return;
    Flush(true);
}

void KeyValueStore::BeginBatch() {
    ++batchDepth_;
}

void KeyValueStore::EndBatch() {
    // An EndBatch without a BeginBatch is ignored. A negative depth would keep later writes from
    // seeing 0 and being sent.
    if (batchDepth_ == 0) return;
    // While writes are failing this leaves the batch queued, and the retry later sends it whole.
    if (--batchDepth_ == 0) Flush(false);
}

// A key may change type: the map and the upsert both replace type and value together.
void KeyValueStore::SetInt(const std::string& key, int32_t value) {
    Write(key, Value(value));
}
void KeyValueStore::SetFloat(const std::string& key, float value) {
    Write(key, Value(value));
}
void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    Write(key, Value(value));
}

void KeyValueStore::NoteTypeMismatch(const std::string& key, const Value& held,
                                     const char* readAs) const {
    // Later reads of the same key stay silent, even if its value has changed since. The set is
    // mutable because the const getters come through here.
    if (!mismatchLogged_.insert(key).second) return;
    Log::Info("Store: \"" + key + "\" holds " + Describe(held) + ", read as " + readAs);
}

// Nothing is converted between types: a key holding the float 2.0 reads as 0 here, and the stored
// value stays as it is.
int32_t KeyValueStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
    NoteTypeMismatch(key, it->second, "the integer 0");
    return 0;
}

float KeyValueStore::GetFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    if (const auto* v = std::get_if<float>(&it->second)) return *v;
    NoteTypeMismatch(key, it->second, "the float 0");
    return 0.0f;
}

std::string KeyValueStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    NoteTypeMismatch(key, it->second, "the empty string");
    return {};
}

bool KeyValueStore::HasKey(const std::string& key) const {
    // True for a key of any type, including one that the getter being used would read as zero or
    // empty.
    return values_.count(key) != 0;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    // Queues a deletion even if the key is absent from the map, which also removes a row that was
    // skipped on loading.
    Write(key, std::nullopt);
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    if (!db_) return;
    // Changes queued before the clear no longer matter; clearAll_ stands for them all and counts
    // as one queued write.
    dirty_.clear();
    clearAll_ = true;
    if (batchDepth_ == 0) Flush(false);
}

void KeyValueStore::Save() {
    if (!db_) return;
    // With changes still queued there is no point in syncing, and Flush has already taken care of
    // the log line and the next retry.
    if (!Flush(true)) return;
    // Copies the log into the main file with full syncs of both.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    // A failure here loses no commit, as the changes are already in the database's log; it is
    // reported but does not set problem_.
    if (rc != SQLITE_OK) {
        Log::Error("Store: could not sync \"" + path_ + "\": " + sqlite3_errmsg(db_));
    }
}

}  // namespace quorvel
