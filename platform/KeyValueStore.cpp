#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace quorvel {

namespace {

// The type column; stored files depend on these numbers.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kRemove = "DELETE FROM kv WHERE key = ?1";

// Codes that mean the file itself is bad, as opposed to the folder or the disk refusing us.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// "YYYYmmdd-HHMMSS" in UTC, computed without the C library so the process time zone cannot
// change the name.
std::string Stamp(double nowUtcSeconds) {
    constexpr double kLimit = 1e13;  // far beyond any real date, small enough for int64 days
    double clamped = std::isfinite(nowUtcSeconds)
                         ? std::fmax(-kLimit, std::fmin(kLimit, std::floor(nowUtcSeconds)))
                         : 0.0;
    auto total = static_cast<int64_t>(clamped);
    int64_t days = total / 86400, secs = total % 86400;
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
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Moves the damaged file and its journal companions aside, never over an earlier one.
// Returns the new path of the main file, or "" if it could not be moved.
std::string MoveAside(const std::string& path, double nowUtcSeconds) {
    std::string base = path + ".damaged-" + Stamp(nowUtcSeconds);
    std::string aside = base;
    for (int n = 2; Exists(aside) || Exists(aside + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::Error("Store: could not move the damaged file \"" + path + "\" aside to \"" + aside +
                   "\": " + ec.message());
        return "";
    }
    // A stale write-ahead log would otherwise be replayed into the clean store.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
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

KeyValueStore::AttachResult KeyValueStore::Attach() {
    auto fail = [this](int rc, const std::string& what) {
        std::string message =
            db_ && sqlite3_errcode(db_) != SQLITE_OK ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (IsDamage(rc)) {
            Log::Info("Store: \"" + path_ + "\" is not a usable store (" + what + ": " + message +
                      ")");
        } else {
            Log::Error("Store: cannot open \"" + path_ + "\" (" + what + ": " + message + ")");
        }
        Detach();
        return IsDamage(rc) ? AttachResult::Damaged : AttachResult::Failed;
    };

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "read-only");
    // Closing would otherwise checkpoint a damaged file's log into it and delete the log.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    // The first statement reads the header: a file that is not a database fails here. Nothing
    // is written before the file is known to be ours, so a foreign file goes aside untouched.
    sqlite3_stmt* stmt = nullptr;
    int tables = 0, ourColumns = 0;
    rc = sqlite3_prepare_v2(
        db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
        -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) tables = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return fail(rc, "schema");
    rc = sqlite3_prepare_v2(db_,
                            "SELECT count(*) FROM pragma_table_info('kv') "
                            "WHERE name IN ('key', 'type', 'value')",
                            -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) ourColumns = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return fail(rc, "schema");
    if (ourColumns != 3 && tables > 0) {
        Log::Info("Store: \"" + path_ + "\" holds another program's tables");
        Detach();
        return AttachResult::Damaged;
    }

    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    rc = sqlite3_step(stmt);
    std::string mode = rc == SQLITE_ROW && sqlite3_column_text(stmt, 0)
                           ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                           : "";
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return fail(rc, "journal mode");
    if (mode != "wal") Log::Info("Store: \"" + path_ + "\" runs in journal mode " + mode);
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "synchronous");
    if (ourColumns != 3) {
        rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "create table");
    }

    // Reading every row also walks the whole table, so a broken page shows up now, not later.
    values_.clear();
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "read");
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        int type = sqlite3_column_int(stmt, 1);
        switch (type) {
            case kInt: {
                sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
                v = std::clamp<sqlite3_int64>(v, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
                values_.insert_or_assign(std::move(key), static_cast<int32_t>(v));
                break;
            }
            case kFloat:
                // SQLite keeps a NaN as NULL.
                values_.insert_or_assign(std::move(key),
                                         sqlite3_column_type(stmt, 2) == SQLITE_NULL
                                             ? std::numeric_limits<float>::quiet_NaN()
                                             : static_cast<float>(sqlite3_column_double(stmt, 2)));
                break;
            case kString: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                values_.insert_or_assign(
                    std::move(key),
                    std::string(text ? text : "",
                                static_cast<size_t>(sqlite3_column_bytes(stmt, 2))));
                break;
            }
            default:
                Log::Info("Store: skipping \"" + key + "\" of unknown type " +
                          std::to_string(type));
                break;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        values_.clear();
        return fail(rc, "read");
    }

    rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
    rc = sqlite3_prepare_v3(db_, kRemove, -1, SQLITE_PREPARE_PERSISTENT, &remove_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return AttachResult::Ok;
}

void KeyValueStore::Detach() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path, double nowUtcSeconds) {
    std::filesystem::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            Log::Error("Store: cannot create the folder \"" + file.parent_path().string() +
                       "\": " + ec.message());
            return nullptr;
        }
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->path_ = path;
    AttachResult result = store->Attach();
    if (result == AttachResult::Damaged) {
        std::string aside = MoveAside(path, nowUtcSeconds);
        if (aside.empty()) return nullptr;
        store->movedAside_ = aside;
        Log::Error("Store: \"" + path + "\" was damaged; moved it to \"" + aside +
                   "\" and started a clean store");
        result = store->Attach();
    }
    if (result != AttachResult::Ok) return nullptr;
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

KeyValueStore::~KeyValueStore() {
    Detach();
}

void KeyValueStore::Write(const std::string& key, const Value& value) {
    values_.insert_or_assign(key, value);
    if (!upsert_) return;
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    switch (value.index()) {
        case 0:
            sqlite3_bind_int(upsert_, 2, kInt);
            sqlite3_bind_int(upsert_, 3, std::get<int32_t>(value));
            break;
        case 1:
            sqlite3_bind_int(upsert_, 2, kFloat);
            sqlite3_bind_double(upsert_, 3, std::get<float>(value));
            break;
        default: {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_int(upsert_, 2, kString);
            sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        Log::Error("Store: could not write \"" + key + "\" to \"" + path_ +
                   "\": " + sqlite3_errmsg(db_));
    }
}

void KeyValueStore::BeginBatch() {
    if (batchDepth_++ > 0 || !db_) return;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        Log::Error("Store: could not begin a batch in \"" + path_ + "\": " + sqlite3_errmsg(db_));
}

void KeyValueStore::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !db_) return;
    if (sqlite3_get_autocommit(db_)) return;  // the batch never began
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        Log::Error("Store: could not commit a batch to \"" + path_ + "\": " + sqlite3_errmsg(db_));
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
    Write(key, value);
}
void KeyValueStore::SetFloat(const std::string& key, float value) {
    Write(key, value);
}
void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    Write(key, value);
}

int32_t KeyValueStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
}

float KeyValueStore::GetFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string KeyValueStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    if (!remove_) return;
    sqlite3_bind_text64(remove_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(remove_);
    sqlite3_reset(remove_);
    sqlite3_clear_bindings(remove_);
    if (rc != SQLITE_DONE) {
        Log::Error("Store: could not delete \"" + key + "\" from \"" + path_ +
                   "\": " + sqlite3_errmsg(db_));
    }
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    if (!db_) return;
    if (sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("Store: could not clear \"" + path_ + "\": " + sqlite3_errmsg(db_));
    }
}

void KeyValueStore::Save() {
    if (!db_) return;
    // Copies the log into the main file with full syncs of both.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("Store: could not sync \"" + path_ + "\": " + sqlite3_errmsg(db_));
    }
}

}  // namespace quorvel
