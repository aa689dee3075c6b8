/*
 * Checks that a key-value store keeps typed values in an SQLite file through reopening, a process
 * that ends without closing, and damage to the file. Most tests write through one handle and then
 * open another on the same path, so that what is read comes from the file and not from the
 * writer's memory. Where the store's own answers would not prove enough, the tests read or alter
 * the file directly with SQL or raw bytes. Log output is captured, so a test can also check what
 * was reported.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "tests/platform/StoreFiles.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

using fixture::ReadBytes;
using fixture::RunSql;
using fixture::WriteBytes;
// The time handed to Open is fixed, so the stamp in the name of a moved-aside file can be compared
// exactly.
constexpr double kNow = fixture::kStoreNow;

class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        std::string pattern = (fs::temp_directory_path() / "quorvel-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string,
        // and dir_ is taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "store.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
        fs::remove_all(dir_, ec);
        Log::SetQuiet(false);
    }

    // ASSERT macros need a function that returns void, so a failed open is recorded with the
    // captured log and the null pointer goes back to the caller.
    std::unique_ptr<KeyValueStore> OpenStore() {
        auto store = KeyValueStore::Open(path_, kNow);
        EXPECT_NE(store, nullptr) << Log::Captured();
        return store;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(KeyValueStoreTest, ValuesOfEveryTypeComeBackAfterReopen) {
    {
        auto store = OpenStore();
        store->SetInt("coins", 250);
        store->SetInt("min", std::numeric_limits<int32_t>::min());
        store->SetInt("max", std::numeric_limits<int32_t>::max());
        store->SetFloat("volume", 0.86f);
        // The smallest float above zero, which would come back as 0 if the value were rounded on
        // its way through the file.
        store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store->SetFloat("negative", -1.5e30f);
        store->SetString("my_player_name", "Zo\xC3\xAB \xF0\x9F\x8E\x84");  // accents and emoji
        store->SetString("empty", "");
        // The length is given because a plain literal would end at the first zero byte and store
        // only "a".
        store->SetString("with_nul", std::string("a\0b", 3));
        // Quotes and a semicolon would break a statement built by pasting the value into SQL; the
        // text must come back as plain data.
        store->SetString("quote", "it's \"quoted\"; DROP TABLE kv;--");
        store->SetInt("level", 1);
        store->SetInt("level", 12);  // the latest write wins
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("coins"), 250);
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetFloat("volume"), 0.86f);
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->GetFloat("negative"), -1.5e30f);
    EXPECT_EQ(store->GetString("my_player_name"), "Zo\xC3\xAB \xF0\x9F\x8E\x84");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty"), "");
    EXPECT_EQ(store->GetString("with_nul"), std::string("a\0b", 3));
    EXPECT_EQ(store->GetString("quote"), "it's \"quoted\"; DROP TABLE kv;--");
    EXPECT_EQ(store->GetInt("level"), 12);
    // Twelve writes but eleven keys, since "level" was written twice.
    EXPECT_EQ(store->all().size(), 11u);
    EXPECT_EQ(store->movedAsidePath(), "");
}

TEST_F(KeyValueStoreTest, NonFiniteFloatsSurviveReopen) {
    {
        auto store = OpenStore();
        // SQLite turns a NaN bound as a floating-point value into NULL, so this value does not
        // survive by plain storage alone.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetFloat("inf", std::numeric_limits<float>::infinity());
    }
    auto store = OpenStore();
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_EQ(store->GetFloat("inf"), std::numeric_limits<float>::infinity());
}

TEST_F(KeyValueStoreTest, KeysAreCaseSensitive) {
    auto store = OpenStore();
    store->SetInt("Coins", 1);
    store->SetInt("coins", 2);
    EXPECT_EQ(store->GetInt("Coins"), 1);
    EXPECT_EQ(store->GetInt("coins"), 2);
    store.reset();
    EXPECT_EQ(OpenStore()->all().size(), 2u);
}

TEST_F(KeyValueStoreTest, WritesReachTheFileWithoutSave) {
    auto writer = OpenStore();
    writer->SetInt("coins", 40);
    writer->SetString("my_player_name", "Ada");
    // A second handle sees only what is in the database, not the writer's memory.
    auto reader = OpenStore();
    EXPECT_EQ(reader->GetInt("coins"), 40);
    EXPECT_EQ(reader->GetString("my_player_name"), "Ada");

    writer->DeleteKey("coins");
    // The new type replaces the old value, so reading the key as a string afterwards gives the
    // default.
    writer->SetFloat("my_player_name", 2.5f);  // a key may change its type
    // Opened after the second round of writes, so that it reads them from the database.
    auto third = OpenStore();
    EXPECT_FALSE(third->HasKey("coins"));
    EXPECT_EQ(third->GetFloat("my_player_name"), 2.5f);
    EXPECT_EQ(third->GetString("my_player_name"), "");
}

// The child process writes and ends at once, and the parent then opens the file it left. This
// covers a process that ends, not a loss of power.
TEST_F(KeyValueStoreTest, WritesSurviveTheProcessDyingWithoutClose) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = KeyValueStore::Open(path_, kNow);
        // The child reports failure by its exit code, because a test assertion made there would
        // not reach the parent's results.
        if (!store) _exit(2);
        store->SetInt("coins", 75);
        store->SetString("tournament_end_time", "2024-03-06T10:00:00Z");
        store->SetInt("hints", 9);
        store->DeleteKey("hints");
        // No destructor, no Save, no close: as if the process were killed.
        store.release();
        // _exit skips exit handlers and static destructors, and keeps the child from carrying on
        // with the tests as a second runner.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended normally, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("coins"), 75);
    EXPECT_EQ(store->GetString("tournament_end_time"), "2024-03-06T10:00:00Z");
    EXPECT_FALSE(store->HasKey("hints"));
}

TEST_F(KeyValueStoreTest, SaveCheckpointsIntoTheMainFile) {
    auto store = OpenStore();
    store->SetInt("purchase_granted_hints_pack_01", 1);
    store->Save();
    EXPECT_EQ(Log::Captured(), "");
    // After a full checkpoint the main file alone holds the write.
    fs::path copy = dir_ / "copy.db";
    // Only the main file is copied, while the store is still open. A write still sitting in the
    // "-wal" file beside it would be missing from the copy.
    fs::copy_file(path_, copy);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'purchase_granted_hints_pack_01'",
                           -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    // The statement must be finalized first, as sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(KeyValueStoreTest, DeleteAllEmptiesTheFileToo) {
    auto store = OpenStore();
    store->SetInt("coins", 1);
    store->SetString("name", "x");
    store->DeleteAll();
    // Checks the open store's own view; the reopened one below checks the file.
    EXPECT_TRUE(store->all().empty());
    store.reset();
    EXPECT_TRUE(OpenStore()->all().empty());
}

// A value is never converted between types: the string "7" reads as 0 when asked for as an int,
// and the int 7 reads as an empty string.
TEST_F(KeyValueStoreTest, AbsentAndWrongTypeKeysReadAsDefaults) {
    auto store = OpenStore();
    store->SetInt("an_int", 7);
    store->SetFloat("a_float", 7.5f);
    store->SetString("a_string", "7");
    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
        bool present;
    };
    const Case cases[] = {
        {"an_int", 7, 0.0f, "", true},    {"a_float", 0, 7.5f, "", true},
        {"a_string", 0, 0.0f, "7", true}, {"never_written", 0, 0.0f, "", false},
        {"AN_INT", 0, 0.0f, "", false},   {"", 0, 0.0f, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key), c.asFloat);
        EXPECT_EQ(store->GetString(c.key), c.asString);
        EXPECT_EQ(store->HasKey(c.key), c.present);
    }
    // Reads never create keys.
    EXPECT_EQ(store->all().size(), 3u);
}

TEST_F(KeyValueStoreTest, ManyKeysComeBackIntact) {
    constexpr int kCount = 20000;
    {
        auto store = OpenStore();
        for (int i = 0; i < kCount; ++i) store->SetInt("level_" + std::to_string(i) + "_stars", i);
    }
    auto store = OpenStore();
    ASSERT_EQ(store->all().size(), static_cast<size_t>(kCount));
    // Steps of 997 sample 21 keys, from 0 to 19940; the very last key is checked separately below.
    for (int i = 0; i < kCount; i += 997) {
        EXPECT_EQ(store->GetInt("level_" + std::to_string(i) + "_stars"), i);
    }
    EXPECT_EQ(store->GetInt("level_19999_stars"), 19999);
}

TEST_F(KeyValueStoreTest, FolderThatCannotBeMadeGivesNoStore) {
    // A regular file where the folder should be; permissions would not stop root.
    WriteBytes(dir_ / "blocker", "x");
    auto store = KeyValueStore::Open((dir_ / "blocker" / "store.db").string(), kNow);
    EXPECT_EQ(store, nullptr);
    // The log must name the path that stood in the way.
    EXPECT_NE(Log::Captured().find((dir_ / "blocker").string()), std::string::npos);
}

TEST_F(KeyValueStoreTest, MissingFoldersAreCreated) {
    auto store = KeyValueStore::Open((dir_ / "a" / "b" / "store.db").string(), kNow);
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", 3);
    EXPECT_TRUE(fs::exists(dir_ / "a" / "b" / "store.db"));
}

TEST_F(KeyValueStoreTest, UnknownRowTypesAreSkippedAndTheRestKept) {
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // SQL is run on it directly.
    OpenStore()->SetInt("coins", 5);
    RunSql(path_, "INSERT INTO kv (key, type, value) VALUES ('odd', 9, 'x')");
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_FALSE(store->HasKey("odd"));
    // One row of an unknown type does not make the whole file count as damaged.
    EXPECT_EQ(store->movedAsidePath(), "");
}

TEST_F(KeyValueStoreTest, AStaleLogOfADamagedFileGoesAsideWithIt) {
    WriteBytes(path_, "garbage");
    // SQLite looks for its write-ahead log under this name. Left behind, it would lie beside the
    // new database that is made at the same path.
    WriteBytes(path_ + "-wal", "stale log");
    auto store = OpenStore();
    std::string aside = path_ + ".damaged-20240305-100000";
    EXPECT_EQ(ReadBytes(aside + "-wal"), "stale log");
    store->SetInt("coins", 1);
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("coins"), 1);
}

TEST_F(KeyValueStoreTest, DamageTwiceInOneSecondKeepsBothCopies) {
    WriteBytes(path_, "first garbage");
    // Opening moves the first garbage aside, and the reset closes the new store before its file is
    // overwritten.
    OpenStore().reset();
    WriteBytes(path_, "second garbage");
    auto second = OpenStore();
    ASSERT_NE(second, nullptr);
    // Both opens are given the same time and so the same stamp; the second copy gets "-2" instead
    // of replacing the first.
    EXPECT_EQ(second->movedAsidePath(), path_ + ".damaged-20240305-100000-2");
    EXPECT_EQ(ReadBytes(path_ + ".damaged-20240305-100000"), "first garbage");
    EXPECT_EQ(ReadBytes(path_ + ".damaged-20240305-100000-2"), "second garbage");
}

TEST_F(KeyValueStoreTest, DamageStampIsUtcWhateverTheTimeZone) {
    const char* oldTz = std::getenv("TZ");
    // Copied into a string, because setenv may invalidate the pointer that getenv returned.
    std::string saved = oldTz ? oldTz : "";
    // The sign in a POSIX zone is reversed: this one is nine hours ahead of UTC, so a stamp in
    // local time would show 08:59:59 on the next day.
    setenv("TZ", "QRV-09", 1);
    tzset();
    WriteBytes(path_, "garbage");
    // 1999-12-31T23:59:59.7Z
    auto store = KeyValueStore::Open(path_, 946684799.7);
    if (oldTz) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    // Checked only once the old zone is back, since a failed assertion returns at once and would
    // leave TZ changed for later tests.
    ASSERT_NE(store, nullptr);
    // The 0.7 of a second is dropped. Rounding up would carry the stamp into the next year.
    EXPECT_EQ(store->movedAsidePath(), path_ + ".damaged-19991231-235959");
}

TEST(KeyValueStoreInMemoryTest, BehavesLikeAStoreWithoutAFile) {
    auto store = KeyValueStore::InMemory();
    store->SetInt("coins", 3);
    store->SetString("coins", "three");
    // The string took the place of the int 3 under the same key, so the int reads as its default,
    // as it does in a store with a file.
    EXPECT_EQ(store->GetInt("coins"), 0);
    EXPECT_EQ(store->GetString("coins"), "three");
    store->DeleteKey("coins");
    EXPECT_FALSE(store->HasKey("coins"));
    store->Save();
    EXPECT_EQ(store->path(), "");
}

}  // namespace
}  // namespace quorvel
