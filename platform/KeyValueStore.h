#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel {

// Integer, float and string values under case-sensitive keys, on SQLite: one table of
// (key, type, value); every row is read into memory on open, and every write goes straight
// through to the database (WAL, synchronous=NORMAL), so a finished write survives a kill.
class KeyValueStore {
  public:
    using Value = std::variant<int32_t, float, std::string>;

    // Opens or creates the store file. A damaged or foreign file is moved aside as
    // "<file>.damaged-<YYYYmmdd-HHMMSS>" with a log line and a clean store is started.
    // Returns null (with a log line) only when no store can be made at that path at all.
    static std::unique_ptr<KeyValueStore> Open(const std::string& path, double nowUtcSeconds);
    // A store that lives in memory only (tests, tools).
    static std::unique_ptr<KeyValueStore> InMemory();
    ~KeyValueStore();

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // Absent keys, and keys holding another type, read as 0, 0.0 and "".
    int32_t GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    std::string GetString(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Forces a full sync to the disk.
    void Save();

    // Writes made between BeginBatch and EndBatch reach the disk together or not at all (a kill
    // in between keeps none of them). Batches nest; the outermost EndBatch commits.
    void BeginBatch();
    void EndBatch();
    class Batch {
      public:
        explicit Batch(KeyValueStore& store) : store_(store) { store_.BeginBatch(); }
        ~Batch() { store_.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        KeyValueStore& store_;
    };

    const std::map<std::string, Value>& all() const { return values_; }
    const std::string& path() const { return path_; }
    // Set when Open had to move a damaged file aside.
    const std::string& movedAsidePath() const { return movedAside_; }

  private:
    enum class AttachResult;

    KeyValueStore() = default;
    AttachResult Attach();
    void Detach();
    void Write(const std::string& key, const Value& value);

    std::map<std::string, Value> values_;
    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    int batchDepth_ = 0;
};

}  // namespace quorvel
