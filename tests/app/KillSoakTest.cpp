#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/LevelCompleteGift.h"
#include "core/LevelSetName.h"
#include "core/LevelType.h"
#include "core/RewardRules.h"
#include "core/StoreKeys.h"
#include "platform/KeyValueStore.h"

// Kills the game with SIGKILL at random moments of scripted play (typing, the level complete
// screen, gifts, the coins flying home) and starts it again on the same save each time. After
// every start: the store opened as it was (nothing set aside), progress never went back from the
// furthest a killed run had shown, and the wallet holds exactly what the reward rules pay for
// the levels the progress says are solved: no coin lost, none paid twice.
//
// QUORVEL_SOAK_KILLS sets the number of kills (30 by default; 200 before a release, as
// `N=200 bash scripts/soak.sh`), QUORVEL_SOAK_SEED the seed of the kill moments.

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The game on a script it reads from the test as it goes, its output read back line by line.
class Game {
  public:
    Game(const fs::path& dataDir, const fs::path& errFile) {
        // A fresh save has seen the timed offers long ago: their popups would cover the taps.
        if (!fs::exists(dataDir / "store.db")) {
            fs::create_directories(dataDir);
            auto store = KeyValueStore::Open((dataDir / "store.db").string(), 0);
            store->SetInt(StoreKeys::kLimitedOfferStart, 1);
            store->SetInt(StoreKeys::kRemoveAdsOfferStart, 1);
        }
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // Each start's own lines, to show when it fails.
            int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            for (int fd : {in[0], in[1], out[0], out[1], err}) close(fd);
            const std::string dir = dataDir.string();
            execl(QUORVEL_BINARY, QUORVEL_BINARY, "--headless", "--data-dir", dir.c_str(), "--now",
                  "2024-03-05T10:00:00Z", "--seed", "7", "--ads=off", "--script", "-", nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        script_ = in[1];
        output_ = out[0];
    }
    ~Game() {
        if (pid_ > 0 && !ended_) Kill();
        if (script_ >= 0) close(script_);
        if (output_ >= 0) close(output_);
    }
    bool started() const { return pid_ > 0; }
    void Send(const std::string& lines) { (void)!write(script_, lines.data(), lines.size()); }
    // The next line of output; false at its end or after `seconds` without one.
    bool ReadLine(std::string& line, double seconds = 60) {
        while (true) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
            char chunk[65536];
            ssize_t n = read(output_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // -1 if it was still running when the signal came, else the exit code it had ended with.
    int Kill() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Wait() {
        close(script_);
        script_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int script_ = -1, output_ = -1;
    bool ended_ = false;
    std::string buffer_;
};

struct Wallet {
    int coins = 0, hints = 0, arrows = 0, rockets = 0;
    bool operator==(const Wallet&) const = default;
};

class KillSoak : public ::testing::Test {
  protected:
    static constexpr int kLastLevel = 9;  // the first pack: a fresh save starts on its level 1

    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quorvel-soak-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        err_ = dir_.string() + ".err";
        fs::remove(err_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        fs::remove(err_);
    }

    // The answers and difficulties of the first pack, as the game reads its content.
    void ReadCatalogue() {
        Game game(dir_, err_);
        game.Send("catalogue\nquit\n");
        std::string line;
        ASSERT_TRUE(game.ReadLine(line));
        ASSERT_EQ(game.Wait(), 0);
        fs::remove_all(dir_);
        const json levels = json::parse(line)["sets"]["WordPuzzles"]["packs"][0]["levels"];
        for (int n = 1; n <= kLastLevel; ++n) {
            std::string letters;
            for (const auto& l : levels[n - 1]["answer"])
                for (char ch : l.get<std::string>())
                    if (ch >= 'A' && ch <= 'Z') letters += ch;
            answers_.push_back(letters);
            difficulty_.push_back(levels[n - 1]["difficulty"]);
        }
    }

    // A level's gift, when its complete screen opens one (the first pack's are fixed).
    static std::optional<LevelCompleteGift> GiftOf(int level) {
        if (!RewardRules::GiftProgressFor(level, LevelType::Normal).due()) return std::nullopt;
        return RewardRules::GiftForLevel(LevelSetName::WordPuzzles, level, false, 0.f);
    }
    // What the rules pay for levels 1 to solved of a fresh save, every reward landed.
    Wallet Paid(int solved) const {
        Wallet w;
        for (int n = 1; n <= solved; ++n) {
            w.coins += RewardRules::ForLevel(difficulty_[n - 1], false).coins;
            if (auto gift = GiftOf(n)) {
                w.coins += RewardRules::GiftCoins(*gift);
                w.hints += *gift == LevelCompleteGift::NormalHint;
                w.arrows += *gift == LevelCompleteGift::ArrowsHint;
                w.rockets += *gift == LevelCompleteGift::RocketHint;
            }
        }
        return w;
    }
    // Plays from `level` to the end of the pack the way a player leaves each screen, with the
    // state after each.
    std::string PlayFrom(int level) const {
        std::string s = "wait 1.5\n";
        for (int n = level; n <= kLastLevel; ++n) {
            // The first level opens with how to play, over the keyboard.
            if (n == 1) s += "tap TutorialPanel/Card/okayButton\n";
            // Level 7 asks for a rating, over the keyboard.
            if (n == 7) s += "tap RatingPanel/panelImage/closeButton\n";
            s += "type " + answers_[n - 1] + "\n";
            s += GiftOf(n) ? "wait 4\ntap giftEarnedGiftButton\nwait 3.2\ntap giftCollectButton\n"
                             "tap noThanksButton\nwait 3.5\n"
                           : "wait 5.6\ntap noThanksButton\nwait 3.5\n";
            s += "state\n";
        }
        return s + "quit\n";
    }
    static Wallet WalletOf(const json& store) {
        return {store.value("coins", 0), store.value("hints", 0), store.value("arrows_hints", 0),
                store.value("rocket_hints", 0)};
    }
    std::string SetAside() const {
        std::string found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".damaged-") != std::string::npos)
                found += e.path().filename().string() + " ";
        return found;
    }
    std::string Errors() const {
        std::ifstream in(err_);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
    }

    fs::path dir_;
    fs::path err_;
    std::vector<std::string> answers_;
    std::vector<int> difficulty_;
};

TEST_F(KillSoak, KillsAtRandomMomentsNeverCorruptLoseOrDoubleTheSave) {
    ReadCatalogue();
    if (HasFatalFailure()) return;
    const int kills = EnvInt("QUORVEL_SOAK_KILLS", 30);
    std::mt19937 random(static_cast<unsigned>(EnvInt("QUORVEL_SOAK_SEED", 20240305)));

    // One run through the pack unkilled: the rules agree with the game, and it gives the time a
    // level takes on this machine, which the kill moments are spread over.
    double perLevel = 0;
    {
        Game game(dir_, err_);
        ASSERT_TRUE(game.started());
        const auto start = std::chrono::steady_clock::now();
        game.Send(PlayFrom(1));
        for (int n = 1; n <= kLastLevel; ++n) {
            std::string line;
            ASSERT_TRUE(game.ReadLine(line)) << Errors();
            const json state = json::parse(line);
            EXPECT_EQ(state["levelNum"]["WordPuzzles"], n + 1);
            EXPECT_EQ(state["numCoins"], Paid(n).coins) << "level " << n;
            EXPECT_EQ(state["numHints"], Paid(n).hints) << "level " << n;
            EXPECT_EQ(state["numArrowsHints"], Paid(n).arrows) << "level " << n;
        }
        ASSERT_EQ(game.Wait(), 0) << Errors();
        perLevel = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   kLastLevel;
        fs::remove_all(dir_);
    }

    int killed = 0, corrupt = 0, lost = 0, doubled = 0, runs = 0;
    int furthest = 1;  // the highest level any run has shown as reached
    while (killed < kills) {
        ASSERT_LT(++runs, kills * 4 + 10) << "the runs keep ending before their kill";
        Game game(dir_, err_);
        ASSERT_TRUE(game.started());
        // The start after a kill: what it opens on.
        game.Send("state\nstore\n");
        std::string stateLine, storeLine;
        if (!game.ReadLine(stateLine) || !game.ReadLine(storeLine)) {
            ++corrupt;
            ADD_FAILURE() << "the game did not start on the save after kill " << killed << "\n"
                          << Errors();
            fs::remove_all(dir_);
            furthest = 1;
            continue;
        }
        const json state = json::parse(stateLine), store = json::parse(storeLine);
        const int level = state["levelNum"]["WordPuzzles"];
        if (!SetAside().empty()) {
            ++corrupt;
            ADD_FAILURE() << "after kill " << killed << " the store was set aside: " << SetAside();
        }
        if (level < furthest) {
            ++lost;
            ADD_FAILURE() << "after kill " << killed << " progress went back from level "
                          << furthest << " to " << level;
        }
        const Wallet want = Paid(level - 1), have = WalletOf(store);
        if (have.coins < want.coins || have.hints < want.hints || have.arrows < want.arrows ||
            have.rockets < want.rockets) {
            ++lost;
            ADD_FAILURE() << "after kill " << killed << " at level " << level
                          << " the wallet holds " << storeLine << " where the rules paid "
                          << want.coins << " coins";
        } else if (!(have == want)) {
            ++doubled;
            ADD_FAILURE() << "after kill " << killed << " at level " << level
                          << " the wallet holds " << storeLine << " where the rules paid "
                          << want.coins << " coins";
        }
        EXPECT_EQ(state["numCoins"], have.coins) << "the screen shows what is stored";
        furthest = std::max(furthest, level);

        if (level > kLastLevel) {
            // The pack is done: a fresh save for the next round.
            game.Send("quit\n");
            game.Wait();
            fs::remove_all(dir_);
            furthest = 1;
            continue;
        }
        // Play on, and kill at a moment anywhere in what is left to play.
        game.Send(PlayFrom(level));
        const auto played = std::chrono::steady_clock::now();
        std::uniform_real_distribution<double> moment(0, perLevel * (kLastLevel - level + 1));
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        const int ended = game.Kill();
        if (ended == -1) {
            ++killed;
        } else {
            ASSERT_EQ(ended, 0) << "the play script stopped\n" << Errors();
            // It played to the end before the moment came: this machine is faster now than
            // when it was measured.
            perLevel =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - played).count() /
                (kLastLevel - level + 1);
        }
        // What the killed run had shown reached before it died.
        for (std::string line; game.ReadLine(line, 1);) {
            const json shown = json::parse(line, nullptr, false);
            if (shown.is_object() && shown.contains("levelNum"))
                furthest = std::max(furthest, shown["levelNum"]["WordPuzzles"].get<int>());
        }
    }
    // The start after the last kill is checked by one more start.
    {
        Game game(dir_, err_);
        game.Send("state\nstore\nquit\n");
        std::string stateLine, storeLine;
        ASSERT_TRUE(game.ReadLine(stateLine) && game.ReadLine(storeLine)) << Errors();
        const int level = json::parse(stateLine)["levelNum"]["WordPuzzles"];
        if (level < furthest) ++lost;
        const Wallet want = Paid(level - 1), have = WalletOf(json::parse(storeLine));
        if (!(have == want)) (have.coins < want.coins ? lost : doubled) += 1;
        if (!SetAside().empty()) ++corrupt;
        game.Wait();
    }

    RecordProperty("kills", killed);
    RecordProperty("corrupt", corrupt);
    RecordProperty("lost", lost);
    RecordProperty("doubled", doubled);
    std::printf("kill soak: %d kills, %d corrupt, %d lost, %d doubled (%d starts)\n", killed,
                corrupt, lost, doubled, runs + 1);
    EXPECT_EQ(killed, kills);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);
}

}  // namespace
}  // namespace quorvel
