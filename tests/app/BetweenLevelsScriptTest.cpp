/*
 * Plays the screens between levels by feeding command scripts to the game and checking what it
 * prints, saves and reports. A test seeds a fresh data folder, runs its script and reads the
 * output by position: one JSON line for each state command, then one for the closing store
 * command. Prices and answers come from the game's own catalogue, so the tests follow the content
 * instead of fixed values. The waits let transitions and adverts finish before the next tap.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/KeyValueStore.h"
#include "tests/app/ScriptRun.h"

namespace {

using namespace quorvel::script_test;

// The screens between levels, played through the real binary: what the player sees on the way
// (the state lines), what is saved (the store) and what the outside services were told.
class BetweenLevelsScript : public ScriptRun {
  protected:
    void Seed(const std::vector<std::pair<std::string, int>>& keys) {
        // Deletes the event file along with the saved progress, so events counted later come from
        // runs after this call.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        auto store = quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0);
        for (const auto& [key, value] : keys) store->SetInt(key, value);
    }
    // The events one service wrote, in order.
    std::vector<json> Events(const std::string& service) {
        std::vector<json> out;
        // One JSON object per line. If the file does not exist the loop never runs and the result
        // is empty.
        std::ifstream events(dataDir / "events.jsonl");
        for (std::string line; std::getline(events, line);) {
            json e = json::parse(line);
            if (e["service"] == service) out.push_back(e);
        }
        return out;
    }
    std::vector<json> States(const RunResult& r) {
        std::vector<json> out;
        // Output of the store command is parsed too, so it takes the last index in the tests
        // below.
        for (const std::string& line : r.lines) out.push_back(json::parse(line));
        return out;
    }
    static bool Shows(const json& state, const std::string& panel) {
        for (const auto& p : state["panels"])
            if (p == panel) return true;
        return false;
    }
    json Catalogue() {
        // A run of its own in front of the real one. The tests call it before Seed, which wipes
        // whatever this run saved.
        RunResult cat = Run("catalogue\n");
        EXPECT_EQ(cat.exitCode, 0) << cat.err;
        return json::parse(cat.lines.at(0));
    }
    // A pack card of the level select, by the pack it shows.
    static std::string Card(int pack) {
        // Ends in a slash so that a child's name can follow: Card(0) + "unlockButton" is the
        // unlock button on the first pack's card.
        return "LevelSelectPanel/PackList/list/Content/levelPack" + std::to_string(pack) + "/";
    }
};

TEST_F(BetweenLevelsScript, ACoinLockedPackIsBoughtOnceAndThenPlays) {
    const json pack = Catalogue()["sets"]["ChristmasWordPuzzles"]["packs"][0];
    const int price = pack["coinPrice"];
    // Without a price there would be nothing to charge, and the checks below would prove nothing.
    ASSERT_GT(price, 0);
    // With a price of 500 the player starts at 600 and has to end at 100, in the printed state and
    // in the store alike.
    Seed({{"level", 12}, {"coins", price + 100}});
    // The locked set's play button leads to its level select; the price is tapped twice.
    RunResult r = Run("wait 1\ntap christmasWordPuzzlesPlayButton\nwait 1.5\nstate\ntap " +
                      Card(0) + "unlockButton\ntap " + Card(0) +
                      "unlockButton\nwait 1\nstate\n"
                      "tap LevelPackUnlockedPanel/dialogBackImage/okayButton\n"
                      "tap LevelSelectPanel/playButton\nwait 1.5\nstate\nstore\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Three states and the store. A fatal check, because the lines are indexed below.
    ASSERT_EQ(r.lines.size(), 4u) << r.err;
    std::vector<json> s = States(r);
    EXPECT_EQ(s[0]["gameState"], "LevelSelect");
    EXPECT_EQ(s[0]["curLevelSet"], "ChristmasWordPuzzles");
    EXPECT_EQ(s[0]["numCoins"], price + 100);
    EXPECT_EQ(s[1]["numCoins"], 100) << "charged once";
    EXPECT_TRUE(Shows(s[1], "LevelPackUnlockedPanel"));
    EXPECT_EQ(s[2]["gameState"], "Game");
    EXPECT_EQ(s[2]["curLevelSet"], "ChristmasWordPuzzles");
    EXPECT_EQ(s[2]["levelText"], "Level 1");
    EXPECT_EQ(s[3]["coins"], 100);
    EXPECT_EQ(s[3]["level_pack_unlocked_" + pack["id"].get<std::string>()], 1);

    // Searches the raw lines of every service. A single hit shows that the second tap on the price
    // was not reported as another purchase.
    std::vector<json> spends;
    std::ifstream events(dataDir / "events.jsonl");
    for (std::string line; std::getline(events, line);)
        if (line.find("level_pack_unlock") != std::string::npos)
            spends.push_back(json::parse(line));
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_NE(spends[0].dump().find("level_pack_" + pack["id"].get<std::string>()),
              std::string::npos)
        << spends[0].dump();
}

TEST_F(BetweenLevelsScript, AOneStarLevelReplayedFastEarnsThreeStarsAndFiftyTrophies) {
    const json packs = Catalogue()["sets"]["WordPuzzles"]["packs"];
    // Progress at level 12 makes level 8 a replay, and its single star leaves room for a better
    // result.
    Seed({{"level", 12}, {"level_8_stars", 1}});
    // The replay may open behind an interstitial (past level 8, none shown yet): it is waited out.
    RunResult r = Run("wait 1\ntap wordPuzzlesLevelSelectButton\nwait 1.5\nstate\ntap " + Card(0) +
                      "levelPackCircle8\nwait 1.5\nstate\nwait 6\ntype " +
                      AnswerLetters(packs[0]["levels"][7]) + "\nwait 2\nstate\nstore\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u) << r.err;
    std::vector<json> s = States(r);
    EXPECT_EQ(s[0]["gameState"], "LevelSelect");
    EXPECT_EQ(s[1]["gameState"], "Game");
    EXPECT_EQ(s[1]["curLevelType"], "Replay");
    EXPECT_EQ(s[1]["levelText"], "Level 8");
    EXPECT_EQ(s[2]["gameState"], "LevelComplete");
    // Measured against the trophies shown before the replay, so the starting total does not
    // matter.
    EXPECT_EQ(s[2]["trophies"].get<int>(), s[0]["trophies"].get<int>() + 50);
    EXPECT_EQ(s[2]["levelNum"]["WordPuzzles"], 12);
    EXPECT_EQ(s[3]["level_8_stars"], 3);
    EXPECT_EQ(s[3]["level"], 12) << "a replay does not move the progress on";
}

TEST_F(BetweenLevelsScript, APastDailyPuzzleIsUnlockedByAnAdvertAndPlays) {
    const json daily = Catalogue()["dailyLevels"];
    Seed({{"level", 12}});
    // Asks the game which puzzle is today's, since the index changes with the date. The folder is
    // not seeded again, so the main run continues from what this one saved.
    RunResult probe = Run("state\n");
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const int today = json::parse(probe.lines.at(0))["dailyPuzzleIndex"];
    ASSERT_GT(today, 0);
    // Packs hold nine days. For today 20 this picks 19, found on card 20 / 9 = 2 at circle 19 % 9
    // + 1 = 2. For today 18, the first of its pack, 17 would be on the card before, so 19 is
    // taken.
    const int past = today % 9 ? today - 1 : today + 1;  // another day of today's pack
    const std::string circle = Card(today / 9) + "levelPackCircle" + std::to_string(past % 9 + 1);
    // The daily tab opens the daily level select on today's pack; the advert runs 5 s and pays.
    RunResult r = Run("wait 1\ntap dailyTab\nwait 1.5\nstate\ntap " + circle +
                      "\nwait 1\nstate\nwait 6\nstate\ntype " + AnswerLetters(daily[past]) +
                      "\nwait 2\nstate\nstore\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 5u) << r.err;
    std::vector<json> s = States(r);
    EXPECT_EQ(s[0]["gameState"], "LevelSelect");
    EXPECT_EQ(s[0]["curLevelSet"], "DailyPuzzles");
    EXPECT_TRUE(Shows(s[1], "TestAdvert")) << "the locked day plays an advert first";
    // While the advert is up the game is still in the level select; the level starts only once it
    // has finished.
    EXPECT_EQ(s[1]["gameState"], "LevelSelect");
    EXPECT_EQ(s[2]["gameState"], "Game");
    EXPECT_EQ(s[2]["curLevelType"], "DailyReplay");
    EXPECT_EQ(s[3]["gameState"], "LevelComplete");
    const json store = s[4];
    // Two separate marks: the first says that the day was unlocked, the second that its puzzle was
    // solved.
    EXPECT_EQ(store["daily_level_unlocked" + std::to_string(past)], 1);
    EXPECT_EQ(store["daily_level_" + std::to_string(past)], 1);
    EXPECT_FALSE(store.contains("daily_level_" + std::to_string(today)))
        << "today's is still to do";

    std::vector<std::string> rewarded;
    for (const json& e : Events("adverts"))
        if (e.value("format", "") == "rewarded")
            rewarded.push_back(e["event"].get<std::string>() + " " + e.value("placement", ""));
    // The order counts as well: the reward is reported after the advert has closed, and each event
    // once.
    EXPECT_EQ(rewarded,
              (std::vector<std::string>{"shown daily_puzzle_unlock", "closed daily_puzzle_unlock",
                                        "rewarded daily_puzzle_unlock"}));
}

TEST_F(BetweenLevelsScript, TheDailyGiftGivesOneBoxFreeOrAllThreeForAnAdvert) {
    struct Case {
        const char* path;
        // Stops with the last gift still on show. The tap that closes the panel is shared by both
        // paths and added in the script below.
        std::string taps;
        // How many hints the path must add: one for the free box, three when the advert opens them
        // all.
        int gifts;
    } cases[] = {
        {"free", "tap choiceOrangeButton\nwait 0.6\ntap giftLargeButton\nstate\n", 1},
        {"advert",
         "tap claimAdRewardButton\nwait 6\n"
         "wait 0.6\ntap giftLargeButton\ntap giftLargeButton\n"
         "wait 0.6\ntap giftLargeButton\ntap giftLargeButton\n"
         "wait 0.6\ntap giftLargeButton\nstate\n",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Seeded for each case, because the first run saves the day's gift as taken and the second
        // would find none.
        Seed({{"level", 12}});
        RunResult r =
            Run("wait 1\ntap wordPuzzlesPlayButton\nwait 1.5\nstate\n"
                "tap dailyGiftButton\nwait 0.2\nstate\n" +
                c.taps + "tap giftLargeButton\nwait 0.2\nstate\nstore\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 5u) << r.err;
        std::vector<json> s = States(r);
        // Adds up the three kinds of hint, as the test does not fix which kind a box holds, only
        // how many are given.
        auto held = [](const json& state) {
            return state["numHints"].get<int>() + state["numArrowsHints"].get<int>() +
                   state["numRocketHints"].get<int>();
        };
        EXPECT_EQ(s[0]["gameState"], "Game");
        EXPECT_TRUE(Shows(s[1], "DailyGiftPanel"));
        // For the advert path, a player who entered the level with 5 hints must now hold 8.
        EXPECT_EQ(held(s[2]), held(s[0]) + c.gifts);
        EXPECT_TRUE(Shows(s[2], "DailyGiftPanel")) << "the last gift is on show";
        EXPECT_FALSE(Shows(s[3], "DailyGiftPanel")) << "one tap more closes it";
        // The closing tap must not grant anything more.
        EXPECT_EQ(held(s[3]), held(s[2]));
        const json store = s[4];
        // Keys are matched by prefix, leaving the rest of the name open. The sum must be 1 even
        // when three boxes were opened, since the mark stands for the day and not for a box.
        int taken = 0;
        for (const auto& [key, value] : store.items())
            if (key.starts_with("daily_gift_key_")) taken += value.get<int>();
        EXPECT_EQ(taken, 1) << "the day's gift is marked taken";
        // A kind without a saved key counts as 0, so the sum can be compared with the total on
        // screen.
        EXPECT_EQ(store.value("hints", 0) + store.value("arrows_hints", 0) +
                      store.value("rocket_hints", 0),
                  held(s[3]))
            << "what was granted is saved";
    }
}

}  // namespace
