#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel {

// Integer, float and string values under case-sensitive keys, on SQLite: one table of
// (key, type, value); every row is read into memory on open, and every write goes straight
// through to the database (WAL, synchronous=NORMAL), so a finished write survives a kill.
//
// Memory is what the game sees. A write the disk refuses (full, locked by another program) is
// not dropped: it stays queued, newest value per key, and goes to the disk with the next write
// or the next retry, all queued changes in one transaction, so the file always holds one
// consistent moment of the game. No write waits on a lock for more than a few milliseconds.
class KeyValueStore {
  public:
    using Value = std::variant<int32_t, float, std::string>;

    // Why writes are not reaching the disk.
    enum class WriteProblem { None, DiskFull, InUse, Refused };

    // Opens or creates the store file. A damaged or foreign file is moved aside untouched as
    // "<file>.damaged-<YYYYmmdd-HHMMSS>" with a log line and a clean store is started; a
    // write-ahead log that SQLite would not take whole is copied aside the same way. Returns
    // null (with a log line, and the reason in plain words in `error`) only when no store can
    // be made at that path at all.
    static std::unique_ptr<KeyValueStore> Open(const std::string& path, double nowUtcSeconds,
                                               std::string* error = nullptr);
    // A store that lives in memory only (tests, tools).
    static std::unique_ptr<KeyValueStore> InMemory();
    // Makes a last attempt, allowed to wait, for writes still queued.
    ~KeyValueStore();

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // Absent keys, and keys holding another type, read as 0, 0.0 and "" (the latter with a
    // log line, once per key).
    int32_t GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    std::string GetString(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Forces a full sync to the disk.
    void Save();
    // Told after every transaction that reached the file (a page copies the file out to the
    // browser's storage then).
    void SetOnCommitted(std::function<void()> listener) { onCommitted_ = std::move(listener); }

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

    // Retries queued writes when their time comes; the frame loop calls it every frame.
    void Tick(double seconds);
    static constexpr double kRetrySeconds = 0.5;
    WriteProblem writeProblem() const { return problem_; }
    // How many times writes have started failing; a notice tells the player once for each.
    int writeProblemCount() const { return problemCount_; }
    // Keys (and a pending clear) waiting for the disk.
    size_t queuedWrites() const { return dirty_.size() + (clearAll_ ? 1 : 0); }

    const std::map<std::string, Value>& all() const { return values_; }
    const std::string& path() const { return path_; }
    // Set when Open had to move a damaged file aside.
    const std::string& movedAsidePath() const { return movedAside_; }
    // Set when Open kept a copy of a write-ahead log that SQLite did not take whole.
    const std::string& logCopyPath() const { return logCopy_; }

  private:
    enum class AttachResult;

    KeyValueStore() = default;
    AttachResult Attach();
    int PrepareStatements();
    // The last step's result: SQLITE_DONE when every row was read.
    int ReadRows(sqlite3_stmt* stmt);
    void Detach();
    void Write(const std::string& key, const std::optional<Value>& value);
    // Sends what is queued; false if it stays queued. `retry`: also while writes are failing.
    bool Flush(bool retry);
    int Commit();
    // One log line per key read as another type than it holds.
    void NoteTypeMismatch(const std::string& key, const Value& held, const char* readAs) const;

    std::map<std::string, Value> values_;
    // Changes not yet on the disk: a value, or nullopt for a deletion.
    std::map<std::string, std::optional<Value>> dirty_;
    bool clearAll_ = false;
    WriteProblem problem_ = WriteProblem::None;
    int problemCount_ = 0;
    double retryIn_ = 0;
    std::string path_;
    std::string movedAside_;
    std::string logCopy_;
    std::string openError_;
    mutable std::set<std::string> mismatchLogged_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    int batchDepth_ = 0;
    std::function<void()> onCommitted_;
};

}  // namespace quorvel
