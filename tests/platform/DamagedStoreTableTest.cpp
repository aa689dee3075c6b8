#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "tests/SmallTmpfs.h"
#include "tests/platform/StoreFiles.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using fixture::kStoreNow;
using fixture::ReadBytes;
using fixture::RunSql;
using fixture::WriteBytes;

// What opening a store in that state must come to. Never a silent loss: what is not kept is
// either still on the disk beside the store, with a log line, or the store is refused.
enum class Outcome {
    Recovered,  // opens on the same file with what it held (a log line for anything odd)
    SetAside,   // the file goes aside byte for byte, with a log line, and a clean store starts
    Refused,    // no store, a reason in plain words, and the file as it was
};

struct StoreCase {
    const char* name;
    void (*make)(const fs::path& store);
    Outcome outcome;
    // Recovered: what the store holds afterwards.
    std::vector<std::pair<std::string, KeyValueStore::Value>> holds = {};
    // Lines the log must have (Recovered), or the reason (Refused).
    std::vector<std::string> says = {};
    bool keepsLogCopy = false;      // Recovered: the write-ahead log is copied beside the store
    bool needsPermissions = false;  // permission bits, which do not stop root
};

// A process other than the test's, holding a SQLite lock on a file until the test ends.
struct LockHolder {
    static inline pid_t pid = -1;
    static void Hold(const fs::path& path, const char* sql) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid = fork();
        if (pid == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            (void)!write(ready[1], rc == SQLITE_OK ? "y" : "n", 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char answer = 0;
        ASSERT_EQ(read(ready[0], &answer, 1), 1);
        close(ready[0]);
        ASSERT_EQ(answer, 'y');
    }
    static void Release() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

// A store as the game leaves it: closed, everything in the main file.
void MakeStore(const fs::path& p, int rows = 0) {
    auto store = KeyValueStore::Open(p.string(), kStoreNow);
    store->SetInt("coins", 7);
    store->SetInt("level", 12);
    for (int i = 0; i < rows; ++i)
        store->SetString("key_" + std::to_string(i), std::string(40, 'v'));
}

// A store whose last writes are only in its write-ahead log, as a kill leaves it, one frame
// for each write.
void MakeStoreKilledWithLog(const fs::path& p) {
    pid_t child = fork();
    if (child == 0) {
        auto store = KeyValueStore::Open(p.string(), kStoreNow);
        store->SetInt("coins", 345);
        store->SetInt("level", 14);
        // Enough later writes that the last ones sit far into the log.
        for (int i = 0; i < 40; ++i) store->SetString("note_" + std::to_string(i), "x");
        store->SetInt("level", 15);
        store->SetInt("coins", 999);
        store.release();
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(fs::exists(p.string() + "-wal"));
}

void FlipByte(const fs::path& p, size_t offsetFromEnd) {
    std::string bytes = ReadBytes(p);
    ASSERT_GT(bytes.size(), offsetFromEnd);
    bytes[bytes.size() - offsetFromEnd] ^= 0x10;
    WriteBytes(p, bytes);
}

const StoreCase kCases[] = {
    // Not a store at all.
    {"Truncated",
     [](const fs::path& p) {
         MakeStore(p, 2000);
         fs::resize_file(p, fs::file_size(p) * 6 / 10);
     },
     Outcome::SetAside},
    {"ZeroedHeader",
     [](const fs::path& p) {
         MakeStore(p, 200);
         std::string bytes = ReadBytes(p);
         std::fill(bytes.begin(), bytes.begin() + 100, '\0');
         WriteBytes(p, bytes);
     },
     Outcome::SetAside},
    {"RandomBytes",
     [](const fs::path& p) {
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(random());
         WriteBytes(p, bytes);
     },
     Outcome::SetAside},
    {"NotSqlite", [](const fs::path& p) { WriteBytes(p, "level=12\ncoins=7\n"); },
     Outcome::SetAside},
    {"GarbageBytes", [](const fs::path& p) { WriteBytes(p, std::string(3000, '\x5a') + "junk"); },
     Outcome::SetAside},
    {"TornHeader",
     [](const fs::path& p) {
         WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(200, '\1'));
     },
     Outcome::SetAside},
    {"CorruptedPages",
     [](const fs::path& p) {
         MakeStore(p, 2000);
         // Keep the header, scribble over the table's pages.
         std::string bytes = ReadBytes(p);
         ASSERT_GT(bytes.size(), 20000u);
         for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\x7f';
         WriteBytes(p, bytes);
     },
     Outcome::SetAside},
    // The switch to WAL would rewrite the header of a file in the older journal mode.
    {"CorruptedPagesInRollbackMode",
     [](const fs::path& p) {
         std::string sql =
             "PRAGMA journal_mode=DELETE; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type "
             "INTEGER NOT NULL, value) WITHOUT ROWID; BEGIN;";
         for (int i = 0; i < 2000; ++i)
             sql += "INSERT INTO kv VALUES ('key_" + std::to_string(i) + "', 2, '" +
                    std::string(40, 'v') + "');";
         RunSql(p, sql + "COMMIT;");
         std::string bytes = ReadBytes(p);
         ASSERT_EQ(bytes[18], 1) << "made in the rollback journal mode";
         for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\x7f';
         WriteBytes(p, bytes);
     },
     Outcome::SetAside},
    // Another program's database, or ours in a shape the game cannot write.
    {"ForeignSchema",
     [](const fs::path& p) {
         RunSql(p,
                "CREATE TABLE scores (player TEXT, points INTEGER);"
                "INSERT INTO scores VALUES ('someone', 10);");
     },
     Outcome::SetAside},
    {"OurTableNameOtherColumns", [](const fs::path& p) { RunSql(p, "CREATE TABLE kv (a, b);"); },
     Outcome::SetAside},
    {"KvWithoutPrimaryKey",
     [](const fs::path& p) {
         RunSql(p,
                "CREATE TABLE kv (key TEXT, type INTEGER, value);"
                "INSERT INTO kv VALUES ('coins', 0, 155);");
     },
     Outcome::SetAside},
    {"KvAsAView",
     [](const fs::path& p) {
         RunSql(p, "CREATE VIEW kv AS SELECT 'coins' AS key, 0 AS type, 155 AS value;");
     },
     Outcome::SetAside},
    {"KvWithAnExtraColumn",
     [](const fs::path& p) {
         RunSql(p,
                "CREATE TABLE kv (key TEXT PRIMARY KEY, type INTEGER, value, owner NOT NULL);"
                "INSERT INTO kv VALUES ('coins', 0, 155, 'x');");
     },
     Outcome::SetAside},
    // The write statement cannot be prepared: its trigger names a table that is gone.
    {"KvWithABrokenTrigger",
     [](const fs::path& p) {
         RunSql(p,
                "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                "WITHOUT ROWID; INSERT INTO kv VALUES ('coins', 0, 155);"
                "CREATE TABLE audit (k); CREATE TRIGGER t AFTER INSERT ON kv BEGIN "
                "INSERT INTO audit VALUES (new.key); END; DROP TABLE audit;");
     },
     Outcome::SetAside},
    // Nothing there to lose.
    {"Empty", [](const fs::path& p) { WriteBytes(p, ""); }, Outcome::Recovered},
    // Values of the wrong type or beyond their type: kept as near as can be, each with a line.
    {"WrongTypes",
     [](const fs::path& p) {
         MakeStore(p);
         RunSql(p,
                "INSERT OR REPLACE INTO kv VALUES ('coins', 0, '999'), ('hints', 0, 'lots'),"
                "('sound', 1, '0.5'), ('my_player_name', 2, 42), ('level', 0, 13.9),"
                "('arrows_hints', 0, x'01');");
     },
     Outcome::Recovered,
     {{"coins", int32_t{999}},
      {"hints", int32_t{0}},
      {"sound", 0.5f},
      {"my_player_name", std::string("42")},
      {"level", int32_t{13}},
      {"arrows_hints", int32_t{0}}},
     {"\"coins\" in", "is stored as text (\"999\") where an integer belongs; read as 999",
      "\"hints\" in", "(\"lots\") where an integer belongs; read as 0", "\"sound\" in",
      "\"my_player_name\" in", "stored as an integer where a string belongs", "\"level\" in",
      "stored as a real number where an integer belongs; read as 13", "\"arrows_hints\" in"}},
    {"HugeAndNegativeValues",
     [](const fs::path& p) {
         MakeStore(p);
         RunSql(p,
                "INSERT OR REPLACE INTO kv VALUES ('coins', 0, 99999999999),"
                "('hints', 0, -99999999999), ('sound', 1, 1e300), ('level', 0, -3);");
     },
     Outcome::Recovered,
     {{"coins", int32_t{INT_MAX}},
      {"hints", int32_t{INT_MIN}},
      {"sound", FLT_MAX},
      {"level", int32_t{-3}}},
     {"\"coins\" in", "holds 99999999999, beyond a 32-bit integer; read as 2147483647",
      "holds -99999999999, beyond a 32-bit integer; read as -2147483648", "beyond a float"}},
    // The quests' keys as a damaged save hands them on; the quest rules then redraw what no
    // longer names a quest and raise what cannot be counted (their own table).
    {"DamagedQuestKeys",
     [](const fs::path& p) {
         MakeStore(p);
         RunSql(p,
                "INSERT OR REPLACE INTO kv VALUES ('quest_refresh_time', 0, 'tomorrow'),"
                "('quest_0_type', 0, 99999999999), ('quest_1_total', 0, -99999999999),"
                "('quest_2_amount_claimed', 0, 2.7);");
     },
     Outcome::Recovered,
     {{"quest_refresh_time", int32_t{0}},
      {"quest_0_type", int32_t{INT_MAX}},
      {"quest_1_total", int32_t{INT_MIN}},
      {"quest_2_amount_claimed", int32_t{2}}},
     {"\"quest_refresh_time\" in", "(\"tomorrow\") where an integer belongs; read as 0",
      "holds 99999999999, beyond a 32-bit integer; read as 2147483647",
      "stored as a real number where an integer belongs; read as 2"}},
    // Logs SQLite would not take whole: what it takes is kept, and the log itself is copied.
    {"GarbageWal",
     [](const fs::path& p) {
         MakeStore(p);
         WriteBytes(p.string() + "-wal", std::string(5000, '\x33'));
     },
     Outcome::Recovered,
     {{"coins", int32_t{7}}, {"level", int32_t{12}}},
     {"write-ahead log of", "has a damaged header"},
     true},
    {"DamagedLateWalFrame",
     [](const fs::path& p) {
         MakeStoreKilledWithLog(p);
         // A bit in the page of the fifth frame from the end (4096-byte pages): the last four
         // notes, level 15 and 999 coins were committed after it.
         FlipByte(p.string() + "-wal", 5 * (4096 + 24) - 2000);
     },
     Outcome::Recovered,
     {{"coins", int32_t{345}}, {"level", int32_t{14}}},
     {"write-ahead log of", "is damaged after frame"},
     true},
    // A kill in the middle of writing the last frame: its write never committed, recovery drops
    // it and nothing committed is lost, so no copy of the log is kept.
    {"TornLastWalFrame",
     [](const fs::path& p) {
         MakeStoreKilledWithLog(p);
         FlipByte(p.string() + "-wal", 2000);
     },
     Outcome::Recovered,
     {{"coins", int32_t{345}}, {"level", int32_t{15}}}},
    {"IntactWalAfterAKill",
     [](const fs::path& p) { MakeStoreKilledWithLog(p); },
     Outcome::Recovered,
     {{"coins", int32_t{999}}, {"level", int32_t{15}}}},
    // Refused, the file left as it was.
    {"AFolderInItsPlace",
     [](const fs::path& p) {
         fs::create_directories(p);
         WriteBytes(p / "inside", "x");
     },
     Outcome::Refused,
     {},
     {"it is a folder, not a file"}},
    {"ReadOnlyFile",
     [](const fs::path& p) {
         MakeStore(p);
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     Outcome::Refused,
     {},
     {"read-only"},
     false,
     true},
    {"ReadOnlyFolder",
     [](const fs::path& p) {
         MakeStore(p);
         fs::permissions(p.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
     },
     Outcome::Refused,
     {},
     {"read-only"},
     false,
     true},
    {"LockedByAnotherProgram",
     [](const fs::path& p) {
         RunSql(p,
                "PRAGMA journal_mode=DELETE; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, "
                "type INTEGER NOT NULL, value) WITHOUT ROWID; INSERT INTO kv VALUES "
                "('coins', 0, 7);");
         LockHolder::Hold(p, "BEGIN EXCLUSIVE");
     },
     Outcome::Refused,
     {},
     {"another program is using it"}},
};

class DamagedStoreTable : public ::testing::TestWithParam<StoreCase> {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        std::string pattern = (fs::temp_directory_path() / "quorvel-table-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "store" / "store.db").string();
        fs::create_directories(dir_ / "store");
    }
    void TearDown() override {
        LockHolder::Release();
        std::error_code ec;
        fs::permissions(dir_ / "store", fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
        Log::SetQuiet(false);
    }
    // Every file beside the store with its bytes, to tell what opening changed.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir_ / "store"))
            if (e.is_regular_file()) files[e.path().string()] = ReadBytes(e.path());
        return files;
    }
    fs::path dir_;
    std::string path_;
};

// Opens the store as someone permission bits apply to: root when not root already, else
// `nobody` in a child process. The answer: the error, or "opened".
std::string OpenUnprivileged(const std::string& path, const fs::path& dir) {
    if (getuid() != 0) {
        std::string error;
        return KeyValueStore::Open(path, kStoreNow, &error) ? "opened" : error;
    }
    for (const auto& e : fs::recursive_directory_iterator(dir))
        (void)!lchown(e.path().c_str(), 65534, 65534);
    (void)!lchown(dir.c_str(), 65534, 65534);
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        std::string error;
        std::string answer = KeyValueStore::Open(path, kStoreNow, &error) ? "opened" : error;
        (void)!write(fds[1], answer.data(), answer.size());
        _exit(0);
    }
    close(fds[1]);
    std::string answer;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) answer.append(buf, n);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return answer;
}

TEST_P(DamagedStoreTable, ComesToItsOutcomeAndLosesNothingSilently) {
    const StoreCase& c = GetParam();
    c.make(path_);
    if (HasFatalFailure()) return;
    const auto before = Files();
    Log::ClearCaptured();

    if (c.outcome == Outcome::Refused) {
        std::string error;
        std::string answer;
        if (c.needsPermissions) {
            answer = OpenUnprivileged(path_, dir_);
        } else {
            auto store = KeyValueStore::Open(path_, kStoreNow, &error);
            answer = store ? "opened" : error;
        }
        for (const std::string& reason : c.says)
            EXPECT_NE(answer.find(reason), std::string::npos) << answer << "\n" << Log::Captured();
        // The files may gain SQLite's companions; what was there is as it was.
        const auto after = Files();
        for (const auto& [file, bytes] : before) {
            ASSERT_TRUE(after.count(file)) << file << " went";
            EXPECT_TRUE(after.at(file) == bytes) << file << " was changed";
        }
        return;
    }

    auto store = KeyValueStore::Open(path_, kStoreNow);
    ASSERT_NE(store, nullptr) << Log::Captured();
    const std::string& log = Log::Captured();
    if (c.outcome == Outcome::SetAside) {
        EXPECT_TRUE(store->all().empty());
        const std::string aside = path_ + ".damaged-" + fixture::kStoreStamp;
        EXPECT_EQ(store->movedAsidePath(), aside);
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_TRUE(ReadBytes(aside) == before.at(path_)) << "the damaged file was changed";
        // One error line names both files.
        size_t line = log.find(aside);
        ASSERT_NE(line, std::string::npos) << log;
        size_t start = log.rfind('\n', line);
        start = start == std::string::npos ? 0 : start + 1;
        const std::string errorLine = log.substr(start, log.find('\n', line) - start);
        EXPECT_NE(errorLine.find("\"" + path_ + "\""), std::string::npos) << errorLine;
    } else {
        EXPECT_EQ(store->movedAsidePath(), "");
        for (const auto& [key, value] : c.holds) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(store->all().count(key)) << log;
            EXPECT_EQ(store->all().at(key), value);
        }
        for (const std::string& line : c.says) EXPECT_NE(log.find(line), std::string::npos) << log;
        if (c.says.empty()) {
            EXPECT_EQ(log, "") << "nothing odd to report";
        }
        if (c.keepsLogCopy) {
            const std::string copy = path_ + "-wal.damaged-" + fixture::kStoreStamp;
            EXPECT_EQ(store->logCopyPath(), copy);
            EXPECT_TRUE(ReadBytes(copy) == before.at(path_ + "-wal")) << "the copy differs";
            EXPECT_NE(log.find(copy), std::string::npos) << log;
        } else {
            EXPECT_EQ(store->logCopyPath(), "");
        }
    }

    // Either way the store in use works and persists.
    store->SetInt("probe", 12);
    store.reset();
    auto reopened = KeyValueStore::Open(path_, kStoreNow);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("probe"), 12);
    EXPECT_EQ(reopened->movedAsidePath(), "");
    for (const auto& [key, value] : c.holds) EXPECT_EQ(reopened->all().at(key), value) << key;
    if (c.outcome == Outcome::SetAside) {
        EXPECT_TRUE(ReadBytes(path_ + ".damaged-" + fixture::kStoreStamp) == before.at(path_))
            << "the damaged file was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DamagedStoreTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StoreCase>& info) {
                             return std::string(info.param.name);
                         });

// A disk that fills up under a running store, and one that is full before it opens. Needs a
// small tmpfs of its own, which not every machine lets a test mount.
TEST(DamagedStoreTableDiskFull, WritesWaitForRoomAndAFullDiskAtOpenIsNamed) {
    std::string pattern = (fs::temp_directory_path() / "quorvel-full-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string disk = pattern + "/disk";
    fixture::TmpfsRun run = fixture::RunInSmallTmpfs(disk, 512, [&]() {
        Log::SetQuiet(true);
        std::string report;
        const std::string path = disk + "/store.db";
        {
            auto store = KeyValueStore::Open(path, kStoreNow);
            if (!store) return std::string("could not open on an empty disk");
            store->SetInt("coins", 345);
            fixture::FillDisk(disk);
            // Enough that they cannot fit in what the file already has room for.
            for (int i = 0; i < 100; ++i)
                store->SetString("note_" + std::to_string(i), std::string(400, 'n'));
            store->SetInt("coins", 355);
            report += "problem " + std::to_string(static_cast<int>(store->writeProblem())) + "\n";
            report += "in memory " + std::to_string(store->GetInt("coins")) + "\n";
            report += "on disk " + fixture::StoredValue(path, "coins") + "\n";
            fs::remove(disk + "/filler");
            store->Tick(KeyValueStore::kRetrySeconds);
            report += "after room " + fixture::StoredValue(path, "coins") + " queued " +
                      std::to_string(store->queuedWrites()) + "\n";
        }
        fixture::FillDisk(disk);
        std::string error;
        auto again = KeyValueStore::Open(path, kStoreNow, &error);
        report += again ? "full at open: opened, coins " + std::to_string(again->GetInt("coins"))
                        : "full at open: " + error;
        report += "\n" + Log::Captured();
        return report;
    });
    fs::remove_all(pattern);
    if (!run.mounted) GTEST_SKIP() << "no small tmpfs on this machine: " << run.report;
    const std::string& r = run.report;
    EXPECT_NE(r.find("problem 1\n"), std::string::npos) << "disk full\n" << r;
    EXPECT_NE(r.find("in memory 355\n"), std::string::npos) << r;
    EXPECT_NE(r.find("on disk 345\n"), std::string::npos)
        << "the disk holds the last whole moment\n"
        << r;
    EXPECT_NE(r.find("after room 355 queued 0\n"), std::string::npos) << r;
    // A full disk at open is either named, or the store opens on what it holds.
    EXPECT_TRUE(r.find("full at open: the disk is full") != std::string::npos ||
                r.find("full at open: opened, coins 355") != std::string::npos)
        << r;
}

}  // namespace
}  // namespace quorvel
