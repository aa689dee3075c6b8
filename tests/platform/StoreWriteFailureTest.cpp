/*
 * Makes the writes of a KeyValueStore fail, through a FailingDisk or a lock held by a child
 * process, and compares what the store returns from memory, what a second connection reads from
 * the file, and what the store and the log report. The store's time moves through Tick, so each
 * test decides when a retry is due. Closing the store gives queued changes one more try, which the
 * tests about quitting rely on.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "tests/FailingDisk.h"
#include "tests/platform/StoreFiles.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using fixture::kStoreNow;
using fixture::StoredValue;
using Problem = KeyValueStore::WriteProblem;

// Writes the disk refuses: memory goes on, the disk keeps its last whole moment, and the
// queued changes reach it as one once it takes them again.
class StoreWriteFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        std::string pattern = (fs::temp_directory_path() / "quorvel-writes-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "store.db").string();
        store_ = KeyValueStore::Open(path_, kStoreNow);
        ASSERT_NE(store_, nullptr);
        // The disk still works here, so these reach the file at once; level 12 and coins 345 are
        // what it must keep through a failed write.
        store_->SetInt("level", 12);
        store_->SetInt("coins", 345);
    }
    void TearDown() override {
        // Closing the store can still write, so it comes before the folder is removed.
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::SetQuiet(false);
    }
    std::string OnDisk(const std::string& key) const { return StoredValue(path_, key); }

    // Declared before store_, so it exists before SetUp opens the store and is destroyed after it.
    fixture::FailingDisk disk_;
    fs::path dir_;
    std::string path_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_F(StoreWriteFailureTest, AFullDiskKeepsTheChangesQueuedUntilItTakesThemAgain) {
    disk_.failWith = SQLITE_FULL;
    {
        // Both changes are written together when the batch ends at the closing brace, so the
        // refusal counts as a single problem.
        KeyValueStore::Batch solved(*store_);
        store_->SetInt("level", 13);
        store_->SetInt("pending_level_coins", 10);
    }
    EXPECT_EQ(store_->writeProblem(), Problem::DiskFull);
    EXPECT_EQ(store_->writeProblemCount(), 1);
    EXPECT_NE(Log::Captured().find("database or disk is full"), std::string::npos)
        << Log::Captured();
    const int tried = disk_.refusedWrites;
    EXPECT_GT(tried, 0);

    // Play goes on; while the disk refuses, a write waits for the retry instead of trying.
    store_->SetInt("coins", 355);
    store_->DeleteKey("pending_level_coins");
    EXPECT_EQ(disk_.refusedWrites, tried) << "a write during the failure went to the disk";
    EXPECT_EQ(store_->GetInt("level"), 13);
    EXPECT_EQ(store_->GetInt("coins"), 355);
    // Four changes touch three keys: pending_level_coins was set and then deleted, and takes one
    // place in the queue.
    EXPECT_EQ(store_->queuedWrites(), 3u);
    EXPECT_EQ(OnDisk("level"), "12") << "the disk keeps the last moment it took";
    EXPECT_EQ(OnDisk("coins"), "345");

    // Two halves add up to one retry interval: the first must not reach the disk, the second must.
    store_->Tick(KeyValueStore::kRetrySeconds / 2);
    EXPECT_EQ(disk_.refusedWrites, tried) << "retried before its time";
    store_->Tick(KeyValueStore::kRetrySeconds / 2);
    EXPECT_GT(disk_.refusedWrites, tried) << "the retry tried";
    EXPECT_EQ(store_->writeProblem(), Problem::DiskFull);
    EXPECT_EQ(store_->writeProblemCount(), 1) << "one failure, however many retries";

    disk_.failWith = SQLITE_OK;
    store_->Tick(KeyValueStore::kRetrySeconds);
    EXPECT_EQ(store_->writeProblem(), Problem::None);
    EXPECT_EQ(store_->queuedWrites(), 0u);
    EXPECT_EQ(OnDisk("level"), "13");
    EXPECT_EQ(OnDisk("coins"), "355");
    EXPECT_EQ(OnDisk("pending_level_coins"), "");

    // A later failure is a new one, for the player to hear of again.
    disk_.failWith = SQLITE_IOERR_WRITE;
    store_->SetInt("coins", 365);
    EXPECT_EQ(store_->writeProblem(), Problem::Refused);
    EXPECT_EQ(store_->writeProblemCount(), 2);
}

TEST_F(StoreWriteFailureTest, ChangesQueuedAtQuitGetALastTry) {
    disk_.failWith = SQLITE_FULL;
    store_->SetInt("coins", 355);
    // Order matters in the queue: this removes coins and the level already on disk, and level is
    // set after it, so one key remains.
    store_->DeleteAll();
    store_->SetInt("level", 1);
    disk_.failWith = SQLITE_OK;
    store_.reset();  // no retry came before the quit
    auto reopened = KeyValueStore::Open(path_, kStoreNow);
    EXPECT_EQ(reopened->all().size(), 1u);
    EXPECT_EQ(reopened->GetInt("level"), 1);
}

TEST_F(StoreWriteFailureTest, ChangesThatNeverReachTheDiskAreNamedAtQuit) {
    disk_.failWith = SQLITE_FULL;
    store_->SetInt("coins", 355);
    store_->SetInt("level", 13);
    Log::ClearCaptured();
    store_.reset();
    EXPECT_NE(Log::Captured().find("2 changes never reached \"" + path_ + "\""), std::string::npos)
        << Log::Captured();
    disk_.failWith = SQLITE_OK;
    EXPECT_EQ(KeyValueStore::Open(path_, kStoreNow)->GetInt("coins"), 345);
}

// Another process holds the write lock: each write waits only a moment, and none is lost.
TEST_F(StoreWriteFailureTest, AWriteLockHeldElsewhereQueuesInsteadOfLosingTheWrite) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    // The child opens a connection of its own, since a SQLite connection must not be carried
    // across a fork.
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        (void)!write(ready[1], rc == SQLITE_OK ? "y" : "n", 1);
        // Blocks with the lock held until the parent writes its byte.
        char c;
        (void)!read(release[0], &c, 1);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Leaves without running destructors, so the child does not close its inherited copy of
        // the store or run the rest of the tests.
        _exit(0);
    }
    char answer = 0;
    // Waits for the child's report, so the writes below are sure to meet the lock.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    for (int level = 13; level <= 20; ++level) store_->SetInt("level", level);
    EXPECT_EQ(store_->writeProblem(), Problem::InUse);
    EXPECT_EQ(store_->GetInt("level"), 20);
    EXPECT_EQ(OnDisk("level"), "12");
    store_->Tick(KeyValueStore::kRetrySeconds);
    EXPECT_EQ(store_->writeProblem(), Problem::InUse) << "still held";

    (void)!write(release[1], "x", 1);
    // The child rolls back before it exits, so the lock is gone by the next tick.
    waitpid(child, nullptr, 0);
    store_->Tick(KeyValueStore::kRetrySeconds);
    EXPECT_EQ(store_->writeProblem(), Problem::None);
    EXPECT_EQ(OnDisk("level"), "20");
    EXPECT_EQ(store_->writeProblemCount(), 1);
}

}  // namespace
}  // namespace quorvel
