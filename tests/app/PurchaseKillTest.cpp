/*
 * Runs the built game as a child process and judges it by its exit status, its printed lines and
 * the store's account file. Each case goes through FreshSave, a Play that is killed, a look at
 * Account, and then two undisturbed Plays. The data folder carries the state from one run to the
 * next, so it must not be cleared between the Plays of one case.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"

// Kills the game with SIGKILL in the middle of a delivered purchase, before and after the grant
// reached the save, and starts it again: the store delivers the purchase again until the game
// confirms it, and the game grants it exactly once.

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct GameRun {
    // Stays -1 when the game was ended by a signal, while signal stays 0 after a normal exit, so a
    // test can tell the two apart.
    int exitCode = -1;
    int signal = 0;
    std::vector<std::string> lines;
};

class PurchaseKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("quorvel-purchase-kill-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".script");
    }
    // Clears the whole folder, including the account file, so a purchase from an earlier case
    // cannot be delivered in this one. The 100 coins are the base of the sums checked later.
    void FreshSave() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto store = KeyValueStore::Open((dir / "store.db").string(), 0);
        store->SetInt("level", 12);
        store->SetInt("coins", 100);
    }
    GameRun Play(const std::string& script, const std::string& killAt = "") {
        const std::string scriptFile = dir.string() + ".script";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the game opens it.
        std::ofstream(scriptFile) << script;
        // With exec the game replaces the shell, so pclose reports the game's own death by signal.
        // Without it a shell could turn SIGKILL into an ordinary exit code such as 137, and signal
        // would stay 0.
        std::string cmd = (killAt.empty() ? "" : "QUORVEL_TEST_BILLING_KILL=" + killAt + " ") +
                          "exec " + QUORVEL_BINARY + " --headless --data-dir '" + dir.string() +
                          "' --now 2024-03-05T10:00:00Z --seed 7 --ads=off --script '" +
                          scriptFile + "' 2>/dev/null";
        GameRun r;
        FILE* pipe = popen(cmd.c_str(), "r");
        std::array<char, 1 << 16> buf{};
        std::string line;
        while (fgets(buf.data(), buf.size(), pipe)) {
            line = buf.data();
            if (!line.empty() && line.back() == '\n') line.pop_back();
            r.lines.push_back(line);
        }
        const int status = pclose(pipe);
        if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
        return r;
    }
    json Account() const {
        std::ifstream in(dir / "test-store-account.json");
        return json::parse(in);
    }
    fs::path dir;
};

TEST_F(PurchaseKillTest, AKillBetweenDeliveryAndConfirmationGrantsExactlyOnceOnTheNextStart) {
    struct Product {
        const char* row;
        const char* id;
        int coins, hints;
        bool noAds;
    } products[] = {
        {"hintsPack02Button", "quorvel_hints_pack_02", 1000, 5, false},
        {"noAdsAndHints02Button", "no_ads_and_hints_02", 1000, 5, true},
    };
    for (const char* killAt : {"before-grant", "after-grant"}) {
        for (const Product& p : products) {
            SCOPED_TRACE(std::string(killAt) + " " + p.id);
            FreshSave();
            const GameRun killed = Play(std::string("wait 1\ntap storeButton\nwait 0.5\ntap ") +
                                            p.row + "\nwait 3\nstore\nquit\n",
                                        killAt);
            ASSERT_EQ(killed.signal, SIGKILL) << "exit " << killed.exitCode;
            // The script's "store" command comes after the purchase, so no output shows that the
            // game died before reaching it.
            ASSERT_TRUE(killed.lines.empty());
            ASSERT_EQ(Account()["pending"].size(), 1u) << "charged, not confirmed";

            // The first start must settle the pending purchase and the second must change nothing:
            // both expect 100 + 1000 = 1100 coins, where a double grant would give 2100.
            for (int start = 0; start < 2; ++start) {
                SCOPED_TRACE(start);
                const GameRun again = Play("wait 2\nstore\nquit\n");
                ASSERT_EQ(again.exitCode, 0);
                ASSERT_EQ(again.lines.size(), 1u);
                const json store = json::parse(again.lines[0]);
                EXPECT_EQ(store.value("coins", 0), 100 + p.coins);
                EXPECT_EQ(store.value("hints", 0), p.hints);
                EXPECT_EQ(store.value("no_ads", 0) == 1, p.noAds);
                EXPECT_EQ(Account()["pending"].size(), 0u) << "confirmed on the first start";
            }
        }
    }
}

}  // namespace
}  // namespace quorvel
