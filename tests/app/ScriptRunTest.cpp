/*
 * Plays long stretches of the game through the real binary: a test writes a script of taps, typed
 * letters and waits, runs it, and reads the JSON that state and store print, the exit code, the
 * error text and events.jsonl. Where answers are needed, a catalogue run supplies them first; its
 * folder is then wiped and a save seeded for the run proper. Output is matched by position, so
 * adding or removing a state or store command shifts the indexes used by the checks. The clock
 * starts at 2024-03-05T10:00:00Z, which is 1709632800 in Unix time, and the time checks count from
 * there.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/KeyValueStore.h"
#include "tests/app/ScriptRun.h"

namespace {

using namespace quorvel::script_test;

TEST_F(ScriptRun, FirstLevelTypedThroughTheKeysAdvancesAndIsStored) {
    // The answers come from the game's own catalogue, so the test follows the puzzles when they
    // change.
    RunResult cat = Run("catalogue\n");
    ASSERT_EQ(cat.exitCode, 0) << cat.err;
    // Kept as a named object because first and second below are references into it.
    json catalogue = json::parse(cat.lines.at(0));
    const json& first = catalogue["sets"]["WordPuzzles"]["packs"][0]["levels"][0];
    const json& second = catalogue["sets"]["WordPuzzles"]["packs"][0]["levels"][1];
    std::string letters = AnswerLetters(first);
    ASSERT_FALSE(letters.empty());

    // Whatever the catalogue run stored must go, or the script would not begin as a new install
    // with the tutorial open.
    fs::remove_all(dataDir);
    // A wrong key first: the guided first level ignores it.
    std::string wrong = letters[0] == 'Q' ? "Z" : "Q";
    // The first level's gift is opened and collected, then NEXT flies the coins home.
    RunResult r =
        Run("wait 1\ntap TutorialPanel/Card/okayButton\nstate\ntype " + wrong + "\nstate\ntype " +
            letters +
            "\nwait 0.5\nstate\nwait 4\ntap giftEarnedGiftButton\nwait 3.2\ntap giftCollectButton\n"
            "tap noThanksButton\nwait 3.5\nstate\nstore\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // In order: the state before typing, after the wrong key, half a second after the solve and in
    // level 2, then the store.
    ASSERT_EQ(r.lines.size(), 5u);
    json atStart = json::parse(r.lines[0]);
    EXPECT_EQ(atStart["gameState"], "Hint");
    EXPECT_EQ(atStart["curLevelSet"], "WordPuzzles");
    EXPECT_EQ(atStart["levelText"], "Level 1");
    EXPECT_EQ(atStart["levelNum"]["WordPuzzles"], 1);
    ASSERT_EQ(atStart["slots"].size(), letters.size());
    for (const auto& slot : atStart["slots"]) EXPECT_EQ(slot["state"], "empty");
    // Compares the whole slot arrays, so a letter, a state or a slot that changed would show.
    EXPECT_EQ(json::parse(r.lines[1])["slots"], atStart["slots"]) << "a wrong key changes nothing";

    json solved = json::parse(r.lines[2]);
    EXPECT_EQ(solved["gameState"], "LevelComplete");
    for (const auto& slot : solved["slots"]) EXPECT_EQ(slot["state"], "confirmed");

    json next = json::parse(r.lines[3]);
    EXPECT_EQ(next["gameState"], "Game");
    EXPECT_EQ(next["levelNum"]["WordPuzzles"], 2);
    EXPECT_EQ(next["levelText"], "Level 2");
    // Counting the slots against the second answer shows that the board was rebuilt, not just the
    // level number raised.
    EXPECT_EQ(next["slots"].size(), AnswerLetters(second).size()) << "the next level is loaded";
    for (const auto& slot : next["slots"]) EXPECT_EQ(slot["state"], "empty");

    json store = json::parse(r.lines[4]);
    EXPECT_EQ(store["level"], 2);
    EXPECT_EQ(store["level_1_stars"], 3) << "typed well within the star time";

    // The events a person could read: the level started, completed, and the next one started.
    std::ifstream events(dataDir / "events.jsonl");
    std::vector<std::string> kinds;
    for (std::string line; std::getline(events, line);) {
        // Only the level's own events; adverts and other services write beside them.
        std::string kind = json::parse(line)["event"];
        // Two starts around one completion are expected, since NEXT begins level 2 without a
        // further tap.
        if (kind.starts_with("Mission")) kinds.push_back(kind);
    }
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"MissionStarted", "MissionCompleted", "MissionStarted"}));

    // Starting again resumes where the player was.
    RunResult again = Run("state\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    json resumed = json::parse(again.lines.at(0));
    EXPECT_EQ(resumed["levelNum"]["WordPuzzles"], 2);
    EXPECT_EQ(resumed["gameState"], "Game");
}

// Exit code 2 covers both kinds of mistake: a script line that cannot be parsed or carried out,
// and an option that is unknown or has a bad value.
TEST_F(ScriptRun, BadScriptsAndOptionsStopWithExitCodeTwo) {
    struct Case {
        // extra goes on the command line, and message must appear somewhere in the error text. The
        // first case puts its mistake after a good line, which shows that script lines are counted
        // from 1.
        std::string script, extra, message;
    } cases[] = {
        {"wait 0.1\nfly away\n", "", "line 2"},
        {"tap noSuchButton\n", "", "noSuchButton"},
        {"wait soon\n", "", "line 1"},
        {"state\n", "--now yesterday", "--now"},
        {"state\n", "--colour blue", "unknown option"},
        {"state\n", "--window 1080", "--window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + c.extra);
        RunResult r = Run(c.script, c.extra);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(ScriptRun, TheWindowsShapeIsChosenAtStartAndChangedByTheScript) {
    RunResult r = Run("wait 0.2\nstate\nwindow 1536x2048\nstate\nwindow 1920x1080\nstate\n",
                      "--window 1080x2340");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The canvas keeps a width of 1080 and takes its height from the window's shape. 1536x2048
    // gives 1080 * 2048 / 1536 = 1440. 1920x1080 would come to about 608 by the same sum, but the
    // height stays at 1440.
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(json::parse(r.lines[0])["canvas"], json::parse("[1080, 2340]"));
    EXPECT_EQ(json::parse(r.lines[1])["canvas"], json::parse("[1080, 1440]")) << "a tablet";
    EXPECT_EQ(json::parse(r.lines[2])["canvas"], json::parse("[1080, 1440]"))
        << "a landscape window shows the tablet's shape";
}

TEST_F(ScriptRun, DamagedSaveIsMovedAsideAndTheGameStartsClean) {
    fs::create_directories(dataDir);
    // Plain text has no SQLite header, so the file cannot be opened as a database.
    std::ofstream(dataDir / "store.db") << "this is not a database at all, just some words";
    RunResult r = Run("state\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(json::parse(r.lines.at(0))["levelNum"]["WordPuzzles"], 1);
    // Counts names that begin with the prefix, as find returns 0 only for a match at the very
    // start. Exactly one copy must be kept.
    int asides = 0;
    for (const auto& entry : fs::directory_iterator(dataDir))
        if (entry.path().filename().string().find("store.db.damaged-") == 0) ++asides;
    EXPECT_EQ(asides, 1) << "never silently deleted";
}

TEST_F(ScriptRun, UnwritableDataFolderIsAOneLineErrorAndExitCodeOne) {
    fs::create_directories(dataDir);
    std::ofstream(dataDir / "file") << "x";
    std::string saved = dataDir.string();
    dataDir = dataDir / "file" / "inside";  // a folder under a plain file cannot exist
    RunResult r = Run("state\n");
    // Put back before the checks, so that TearDown deletes the outer folder. With the inner path
    // it would leave the folder and its file behind.
    dataDir = saved;
    // Code 1 sets a failing environment apart from a bad script or option, which gives 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("data folder"), std::string::npos) << r.err;
}

// One script is played twice from the same save, once with adverts that fill and once without. The
// levels must advance alike in both; only the advert on screen and the events may differ.
TEST_F(ScriptRun, LevelsEightToTenPlayOnWithAdvertsFilledOrNot) {
    RunResult cat = Run("catalogue\n");
    ASSERT_EQ(cat.exitCode, 0) << cat.err;
    // Copied by value, because the parsed document is a temporary that is gone after this
    // statement and a reference into it would dangle.
    const json levels = json::parse(cat.lines.at(0))["sets"]["WordPuzzles"]["packs"];
    // Levels count from 1 and a pack holds nine: level 9 is index 8 of pack 0, and level 10 gives
    // 9 / 9 = 1 and 9 % 9 = 0, the first of pack 1.
    auto answer = [&](int n) { return AnswerLetters(levels[(n - 1) / 9]["levels"][(n - 1) % 9]); };

    // Level 8 on, level 9 ends the first pack, level 10 starts from the level select. Each level
    // complete screen is left with NEXT once it shows; level 9's fills the gift bar first.
    const std::string next = "\nwait 5.6\ntap noThanksButton\nwait 3.2\n";
    const std::string giftThenNext =
        "\nwait 4\ntap giftEarnedGiftButton\nwait 3.2\ntap giftCollectButton\ntap "
        "noThanksButton\nwait 3.2\n";
    // The finished pack's bonus level is offered; NO THANKS can be pressed once it has grown in.
    const std::string declineBonus =
        "wait 6\ntap BonusLevelPopupPanel/Card/noThanksButton\nwait 2.2\n";
    // Level 8 opens with the remove-ads offer.
    const std::string script =
        "wait 1.5\ntap RemoveAdsLimitedOfferPanel/Card/closeButton\n"
        "state\ntype " +
        answer(8) + next + "state\nwait 3\nstate\ntype " + answer(9) + giftThenNext + "state\n" +
        declineBonus +
        "tap LevelSelectPanel/playButton\nwait 1.5\nstate\n"
        "type " +
        answer(10) + next + "state\nwait 3\nstate\n";
    for (const char* mode : {"fill", "nofill"}) {
        SCOPED_TRACE(mode);
        const bool fill = std::string(mode) == "fill";
        // Each mode starts from an empty folder; otherwise the second would resume at level 11 and
        // its events would follow those of the first.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        // Writes the level before the game starts, so the run opens straight on level 8.
        quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0)->SetInt("level", 8);

        RunResult r = Run(script, std::string("--ads=") + mode);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // In order: level 8 open, just after its NEXT, 3 s later, the level select after level 9,
        // level 10 open, just after its NEXT, and 3 s later.
        ASSERT_EQ(r.lines.size(), 7u) << r.err;
        std::vector<json> s;
        for (const std::string& line : r.lines) s.push_back(json::parse(line));
        // Looks for the panel the test adverts draw, so it answers for this one moment and not for
        // the run as a whole.
        auto advertUp = [](const json& state) {
            for (const auto& panel : state["panels"])
                if (panel == "TestAdvert") return true;
            return false;
        };
        // The number moves on when a level is left, so 9 stands both under the advert and after
        // it, and 10 both in the level select and in play.
        const int expected[] = {8, 9, 9, 10, 10, 11, 11};
        for (size_t i = 0; i < s.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(s[i]["levelNum"]["WordPuzzles"], expected[i]);
        }
        EXPECT_EQ(s[0]["gameState"], "Game");
        EXPECT_FALSE(advertUp(s[0])) << "no advert on opening the game";
        // Without a fill the same moment must show no advert and the next level in its place.
        EXPECT_EQ(advertUp(s[1]), fill) << "level 9 follows an interstitial";
        EXPECT_FALSE(advertUp(s[2])) << "it closed by itself";
        EXPECT_EQ(s[2]["gameState"], "Game");
        EXPECT_EQ(s[3]["gameState"], "LevelSelect") << "the first pack is done";
        EXPECT_EQ(s[4]["gameState"], "Game");
        EXPECT_FALSE(advertUp(s[4])) << "a level started from a menu has none";
        EXPECT_EQ(advertUp(s[5]), fill);
        EXPECT_EQ(s[6]["gameState"], "Game");
        EXPECT_FALSE(advertUp(s[6]));

        // What the advert service says it did.
        std::ifstream events(dataDir / "events.jsonl");
        std::vector<std::string> adverts;
        for (std::string line; std::getline(events, line);) {
            json e = json::parse(line);
            // Keeps the advert service's own events, less the notice of its remote configuration.
            if (e["service"] != "adverts" || e["event"] == "remoteConfig") continue;
            // The level complete screen hides and shows the banner on each visit; only the
            // interstitials matter here.
            if (e.value("format", "") == "banner") continue;
            // Flattens an event into one string of the fields it has, in a fixed order, such as
            // "shown interstitial WordPuzzles_end", so a whole run compares as a list.
            std::string what = e["event"].get<std::string>();
            if (e.contains("format")) what += " " + e["format"].get<std::string>();
            if (e.contains("placement")) what += " " + e["placement"].get<std::string>();
            if (e.contains("mode")) what += " " + e["mode"].get<std::string>();
            adverts.push_back(what);
        }
        // Two interstitials are due, after level 8 and after level 10. Level 9 leads to the level
        // select and adds none. Without a fill, each attempt leaves one notReady in place of a
        // shown and a closed.
        const std::vector<std::string> want =
            fill ? std::vector<std::string>{"started fill", "shown interstitial WordPuzzles_end",
                                            "closed interstitial WordPuzzles_end",
                                            "shown interstitial WordPuzzles_end",
                                            "closed interstitial WordPuzzles_end"}
                 : std::vector<std::string>{"started nofill",
                                            "notReady interstitial WordPuzzles_end",
                                            "notReady interstitial WordPuzzles_end"};
        EXPECT_EQ(adverts, want);
    }

    // Off: no advert service at all, and level 9 follows level 8 all the same.
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0)->SetInt("level", 8);
    // Stops right after level 8's NEXT, the moment at which the filled run has its interstitial
    // up.
    RunResult off = Run("wait 1.5\ntap RemoveAdsLimitedOfferPanel/Card/closeButton\ntype " +
                            answer(8) + next + "state\n",
                        "--ads=off");
    ASSERT_EQ(off.exitCode, 0) << off.err;
    json afterOff = json::parse(off.lines.at(0));
    EXPECT_EQ(afterOff["levelNum"]["WordPuzzles"], 9);
    EXPECT_EQ(afterOff["gameState"], "Game");
    std::ifstream offEvents(dataDir / "events.jsonl");
    for (std::string line; std::getline(offEvents, line);) {
        json e = json::parse(line);
        if (e["service"] == "adverts") {
            // These two events are allowed; an attempt to show an advert, ready or not, would fail
            // here.
            EXPECT_TRUE(e["event"] == "started" || e["event"] == "remoteConfig") << line;
        }
    }

    RunResult bad = Run("state\n", "--ads=sometimes");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--ads"), std::string::npos) << bad.err;
}

// Keeps a ledger beside the game: the script earns and spends in known ways, and after each level
// the wallet must equal the sum worked out here. The puzzles' difficulties come from the
// catalogue, while the prices, gifts and multipliers are written out in the test.
TEST_F(ScriptRun, FirstTenLevelsThroughTheButtonsPayTheWalletHintsAndAllowances) {
    RunResult cat = Run("catalogue\n");
    ASSERT_EQ(cat.exitCode, 0) << cat.err;
    const json packs = json::parse(cat.lines.at(0))["sets"]["WordPuzzles"]["packs"];
    auto level = [&](int n) { return packs[(n - 1) / 9]["levels"][(n - 1) % 9]; };
    auto answer = [&](int n) { return AnswerLetters(level(n)); };
    // What a level pays, and what its claim advert multiplies it to (by the next level's number).
    auto coins = [&](int n) {
        // Difficulties 1, 2 and 4 pay 20 coins, 3 pays 30 and the rest pay 10.
        int d = level(n)["difficulty"];
        return d == 1 || d == 2 || d == 4 ? 20 : d == 3 ? 30 : 10;
    };
    // The claim multiplies by 5 when the next level's number divides by 3, else by 3. Level 2
    // leads to 3 and gets 5 times its coins; levels 6 and 10 lead to 7 and 11 and get 3 times
    // theirs.
    auto claim = [&](int n) { return ((n + 1) % 3 == 0 ? 5 : 3) * coins(n); };
    fs::remove_all(dataDir);

    // The ways out of a level complete screen, by its buttons.
    const std::string next = "wait 6\ntap noThanksButton\nwait 3.5\n";
    // The wait after the tap has to outlast the rewarded advert and the coins' flight, so the
    // state that follows is taken in the next level.
    const std::string claimAdvert = "wait 4.5\ntap claimButton\nwait 9.5\n";
    const std::string openGift = "wait 4\ntap giftEarnedGiftButton\nwait 3.2\n";
    const std::string collect = openGift + "tap giftCollectButton\nwait 3\n";
    const std::string collectByAdvert = openGift + "tap giftRewardButton\nwait 9\n";
    const std::string advertHint = "tap hintWithAdButton\nwait 6.5\n";
    const std::string hint = "tap hintButton\nwait 0.8\n";
    // The first level opens with how to play.
    std::string script = "wait 1\ntap TutorialPanel/Card/okayButton\n";
    // 1: guided; its gift is a normal hint.
    script += "type " + answer(1) + "\n" + collect + "tap noThanksButton\nwait 3.5\nstate\n";
    // 2: the gifted hint shows the first letter; the coins are claimed with an advert.
    script += hint + "type " + answer(2).substr(1) + "\n" + claimAdvert + "state\n";
    // 3: an advert hint; the 25-coin gift is tripled with an advert.
    script += advertHint + "type " + answer(3).substr(1) + "\n" + collectByAdvert +
              "tap noThanksButton\nwait 3.5\nstate\n";
    // 4: a hint bought for 100 coins.
    script += hint + "type " + answer(4).substr(1) + "\n" + next + "state\n";
    // 5 and 6: the second and third advert hints; 6's gift is an arrows hint, then a claim. Level
    // 5 opens with the hints pack offer.
    script += "tap LimitedOfferPanel/Card/closeButton\n";
    // The hint has already filled the first slot, so typing starts at the second letter. Sending
    // the full answer would put every letter one slot too far.
    script += advertHint + "type " + answer(5).substr(1) + "\n" + next + "state\n";
    script += advertHint + "type " + answer(6).substr(1) + "\n" + collect +
              "tap claimButton\nwait 9.5\nstate\n";
    // 7: the rating dialog is closed unrated; the arrows hint shows three letters; a fourth
    // advert hint is refused with the timer.
    script +=
        "tap RatingPanel/panelImage/closeButton\ntap arrowsHintButton\nwait 0.8\ntap "
        "hintWithAdButton\nwait 0.5\nstate\nwait 3.5\nstate\n";
    // The arrows hint filled three slots, so three letters are left out here.
    script += "type " + answer(7).substr(3) + "\n" + next + "state\n";
    script += "tap RemoveAdsLimitedOfferPanel/Card/closeButton\n";  // level 8 opens with it
    // 8 and 9 typed; 9 follows an interstitial, pays a 40-coin gift and ends the pack.
    script += "type " + answer(8) + "\n" + next + "state\nwait 3\n";
    script += "type " + answer(9) + "\n" + collect + "tap noThanksButton\nwait 3.5\nstate\n";
    // 10 from the level select, its coins claimed with the third claim advert of the window.
    script += "wait 6\ntap BonusLevelPopupPanel/Card/noThanksButton\nwait 2.2\n";
    script += "tap LevelSelectPanel/playButton\nwait 1.5\ntype " + answer(10) + "\n" + claimAdvert +
              "state\nstore\n";

    RunResult r = Run(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Twelve states and the store. Level 7 prints three states, at 6, 7 and 8: with the refusal
    // notice up, after it has gone, and after the level. The other levels print one each.
    ASSERT_EQ(r.lines.size(), 13u) << r.err;
    std::vector<json> s;
    for (const std::string& line : r.lines) s.push_back(json::parse(line));
    // Puts the four balances in a fixed order, coins, hints, arrows hints and rocket hints, so one
    // comparison also catches a payment made to the wrong one.
    auto wallet = [](const json& state) {
        return std::vector<int>{state["numCoins"], state["numHints"], state["numArrowsHints"],
                                state["numRocketHints"]};
    };
    auto shows = [](const json& state, const std::string& name) {
        for (const auto& panel : state["panels"])
            if (panel == name) return true;
        return false;
    };

    // The running balance. It is never read back from the game, so an error in one level's pay
    // shows at that level and in the later ones.
    int c = coins(1);
    EXPECT_EQ(wallet(s[0]), (std::vector<int>{c, 1, 0, 0})) << "level 1's gift is a normal hint";
    // The hint gifted in level 1 is spent here, so the stock returns to 0 and no coins are taken
    // for it.
    c += claim(2);
    EXPECT_EQ(wallet(s[1]), (std::vector<int>{c, 0, 0, 0})) << "the stock paid the hint";
    // The 25-coin gift tripled by its advert makes 75, and the level's own coins are paid plain on
    // top.
    c += 75 + coins(3);
    EXPECT_EQ(wallet(s[2]), (std::vector<int>{c, 0, 0, 0}));
    // The level pays its coins, but the hint bought in it took 100. Earlier pay must cover that
    // price, or the purchase could not go through.
    c += coins(4) - 100;
    EXPECT_EQ(wallet(s[3]), (std::vector<int>{c, 0, 0, 0})) << "a hint bought with coins";
    c += coins(5);
    EXPECT_EQ(wallet(s[4]), (std::vector<int>{c, 0, 0, 0}));
    c += claim(6);
    EXPECT_EQ(wallet(s[5]), (std::vector<int>{c, 0, 1, 0})) << "level 6's gift is an arrows hint";
    // The three advert hints of this window went in levels 3, 5 and 6.
    EXPECT_TRUE(shows(s[6], "adTimerTutorialObject")) << "the fourth advert hint is refused";
    EXPECT_EQ(s[6]["slots"][2]["state"], "confirmed");
    EXPECT_EQ(s[6]["slots"][3]["state"], "empty")
        << "arrows showed three letters, no advert a fourth";
    EXPECT_FALSE(shows(s[7], "adTimerTutorialObject")) << "the notice hides after 3.5 s";
    // The arrows hint was used in this level, which is why its count drops from 1 to 0 in the line
    // below.
    c += coins(7);
    EXPECT_EQ(wallet(s[8]), (std::vector<int>{c, 0, 0, 0}));
    c += coins(8);
    EXPECT_EQ(wallet(s[9]), (std::vector<int>{c, 0, 0, 0}));
    // The 40-coin gift is collected without an advert, so it is not multiplied.
    c += 40 + coins(9);
    EXPECT_EQ(wallet(s[10]), (std::vector<int>{c, 0, 0, 0}));
    EXPECT_EQ(s[10]["gameState"], "LevelSelect") << "the first pack is done";
    c += claim(10);
    EXPECT_EQ(wallet(s[11]), (std::vector<int>{c, 0, 0, 0}));
    EXPECT_EQ(s[11]["gameState"], "Game");
    EXPECT_EQ(s[11]["levelNum"]["WordPuzzles"], 11);
    for (size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u, 10u, 11u}) EXPECT_GE(s[i]["numCoins"], 0);

    json store = s[12];
    EXPECT_EQ(store["coins"], c);
    EXPECT_EQ(store["hints"], 0);
    EXPECT_EQ(store["arrows_hints"], 0);
    EXPECT_EQ(store.value("rocket_hints", 0), 0);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(store["level_" + std::to_string(n) + "_stars"], 3) << n;
    // Ten levels at three stars, each worth 150 trophies, make 1500.
    EXPECT_EQ(s[11]["trophies"], 10 * 150);
    // Both allowances used up within one window each, opened by the first advert of each kind.
    const int start = 1709632800;  // --now
    // Both allowances are three to a window: advert hints in levels 3, 5 and 6, and claims in
    // levels 2, 6 and 10.
    EXPECT_EQ(store["rv_daily_total"], 0);
    EXPECT_EQ(store["rv_lc_daily_total"], 0);
    const int hintWindow = store["rv_reset_time"], claimWindow = store["rv_lc_reset_time"];
    // A window closes 72000 s, or 20 hours, after its first advert. That advert came some way into
    // the script, so the time lies past start + 72000, with up to ten minutes allowed for the play
    // before it.
    EXPECT_GT(hintWindow, start + 72000);
    EXPECT_LT(hintWindow, start + 72000 + 600);
    EXPECT_LT(claimWindow, hintWindow)
        << "the first claim (level 2) came before the first advert hint";
    EXPECT_GT(claimWindow, start + 72000);
}

TEST_F(ScriptRun, LevelCompleteScreenPaysPlainCoinsOnNextAndMultipliedOnClaim) {
    RunResult cat = Run("catalogue\n");
    ASSERT_EQ(cat.exitCode, 0) << cat.err;
    // Copied out of the temporary document, as the answers are read from it later.
    const json pack = json::parse(cat.lines.at(0))["sets"]["WordPuzzles"]["packs"][0]["levels"];

    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    // Seeds a level but no coins, so the balances below count up from 0.
    quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0)->SetInt("level", 4);
    // Level 4 is left with NEXT; level 5 with CLAIM, whose test advert runs its 5 s and pays.
    RunResult r =
        Run("wait 1.5\ntype " + AnswerLetters(pack[3]) +
            "\nwait 2\nstate\nwait 3.6\ntap noThanksButton\nwait 0.5\nstate\nwait 3\nstate\n"
            "tap LimitedOfferPanel/Card/closeButton\ntype " +
            AnswerLetters(pack[4]) +
            "\nwait 4\ntap claimButton\nwait 1\nstate\nwait 5.5\nstate\nwait 3.2\nstate\nstore\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Level 4 gives three states: solved, coins in flight and level 5. Level 5 gives three more:
    // advert running, advert paid and level 6. The store comes last.
    ASSERT_EQ(r.lines.size(), 7u) << r.err;
    std::vector<json> s;
    for (const std::string& line : r.lines) s.push_back(json::parse(line));
    auto shown = [](const json& state, const char* panel) {
        for (const auto& p : state["panels"])
            if (p.get<std::string>() == panel) return true;
        return false;
    };

    EXPECT_EQ(s[0]["gameState"], "LevelComplete");
    EXPECT_TRUE(shown(s[0], "LevelCompletePanel"));
    // The save was seeded at level 4 without star records, and levels 1 to 3 are credited with 3 *
    // 150 = 450.
    EXPECT_EQ(s[0]["trophies"], 450 + 150) << "three retroactive 3-star levels and this one";
    EXPECT_EQ(s[1]["gameState"], "LevelTransition") << "the coins are flying";
    EXPECT_EQ(s[2]["gameState"], "Game");
    EXPECT_EQ(s[2]["levelNum"]["WordPuzzles"], 5);
    EXPECT_EQ(s[2]["numCoins"], 10) << "a plain level pays 10";
    EXPECT_FALSE(shown(s[2], "LevelCompletePanel"));

    EXPECT_TRUE(shown(s[3], "TestAdvert")) << "the claim plays a rewarded advert";
    // One second into the advert nothing has been paid yet: the level complete screen is still the
    // current state beneath it.
    EXPECT_EQ(s[3]["gameState"], "LevelComplete");
    EXPECT_EQ(s[4]["gameState"], "LevelTransition") << "the advert paid";
    EXPECT_EQ(s[5]["gameState"], "Game");
    EXPECT_EQ(s[5]["levelNum"]["WordPuzzles"], 6);
    // The multiplier goes by the level ahead, and 6 divides by 3. The 50 replaces level 5's plain
    // 10 and joins the 10 from level 4, which makes 60.
    EXPECT_EQ(s[5]["numCoins"], 10 + 50) << "level 6 comes next: 5 x 10 instead of the plain 10";
    EXPECT_EQ(s[5]["trophies"], 450 + 300);

    const json store = s[6];
    EXPECT_EQ(store["coins"], 60);
    EXPECT_EQ(store["rv_lc_daily_total"], 2) << "the first claim of a window leaves two";
    // Seconds from the start of the run to the reset. The play before the claim counts in it,
    // hence the minute of slack above 72000.
    const int resetIn = store["rv_lc_reset_time"].get<int>() - 1709632800;
    EXPECT_GE(resetIn, 72000);
    EXPECT_LE(resetIn, 72000 + 60) << "20 hours from the claim, a few seconds into the run";
}

}  // namespace

namespace {

// The physical keyboard types like the on-screen keys, lower case included.
TEST_F(ScriptRun, PhysicalKeysTypeLikeTheOnScreenKeys) {
    RunResult cat = Run("catalogue\n");
    ASSERT_EQ(cat.exitCode, 0) << cat.err;
    // Index 1 is level 2, the level seeded below. The guided first level would get in the way,
    // since it ignores wrong keys and opens with a tutorial.
    std::string letters =
        AnswerLetters(json::parse(cat.lines.at(0))["sets"]["WordPuzzles"]["packs"][0]["levels"][1]);
    // Two slots are needed: one to keep its letter, and one to be filled, emptied and then tried
    // again under the store.
    ASSERT_GE(letters.size(), 2u);
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0)->SetInt("level", 2);
    // The first letter is sent as a capital and the second in lower case, so one run covers both
    // forms.
    std::string lower(1, static_cast<char>(std::tolower(letters[1])));
    RunResult r = Run("wait 1\nkey " + std::string(1, letters[0]) + "\nkey " + lower +
                      "\nstate\nkey Backspace\nstate\n"
                      // The store covers the keyboard: a key typed then must not reach the answer.
                      "tap storeButton\nwait 1\nkey " +
                      std::string(1, letters[1]) + "\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    json typed = json::parse(r.lines.at(0));
    ASSERT_EQ(typed["gameState"], "Game");
    EXPECT_EQ(typed["slots"][0]["state"], "typed");
    EXPECT_EQ(typed["slots"][1]["state"], "typed");
    json deleted = json::parse(r.lines.at(1));
    // Backspace takes only the letter typed last and leaves the first in place.
    EXPECT_EQ(deleted["slots"][0]["state"], "typed");
    EXPECT_EQ(deleted["slots"][1]["state"], "empty");
    json covered = json::parse(r.lines.at(2));
    // Proves that the store really was open; without that, the empty slot below would say nothing
    // about keys being held back.
    bool storeShown = false;
    for (const auto& p : covered["panels"]) storeShown |= p == "StorePanel";
    ASSERT_TRUE(storeShown) << covered.dump();
    EXPECT_EQ(covered["slots"][1]["state"], "empty") << "typed through the store dialog";
}

}  // namespace

namespace {

// A held finger presses without acting; lifting it on the button is the tap.
TEST_F(ScriptRun, PressHoldsAFingerDownUntilRelease) {
    fs::create_directories(dataDir);
    // At level 2 the game opens in play, where the home button is at hand.
    quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0)->SetInt("level", 2);
    RunResult r = Run("wait 1\npress homeButton\nwait 0.5\nstate\nrelease\nwait 1\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Taken half a second into the press: the finger is on the button and the game has not left
    // the level.
    EXPECT_EQ(json::parse(r.lines.at(0))["gameState"], "Game");
    EXPECT_EQ(json::parse(r.lines.at(1))["gameState"], "MainMenu");

    // Each run starts with no finger down, so a release on its own is a script mistake like an
    // unknown command, with exit code 2.
    RunResult stray = Run("release\n");
    EXPECT_EQ(stray.exitCode, 2);
    EXPECT_NE(stray.err.find("release needs a press before it"), std::string::npos) << stray.err;
}

}  // namespace

namespace {

// From level 10 on the game opens on the main menu; its PLAY goes on with the next level and
// the menu leaves the screen (the level select's own PLAY, slid off to the side, is not hit).
TEST_F(ScriptRun, MainMenuPlayGoesOnWithTheNextLevel) {
    fs::create_directories(dataDir);
    // Level 12 is far enough for the game to open on the menu, and the title checked below must
    // carry the same number.
    quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0)->SetInt("level", 12);
    RunResult r = Run("wait 1\nstate\ntap wordPuzzlesPlayButton\nwait 1.5\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    json menu = json::parse(r.lines.at(0));
    EXPECT_EQ(menu["gameState"], "MainMenu");
    json level = json::parse(r.lines.at(1));
    EXPECT_EQ(level["gameState"], "Game");
    EXPECT_EQ(level["levelText"], "Level 12");
    // Checks that the menu is off the list of panels as well, since a game state of Game alone
    // would not show a menu left standing over the level.
    for (const auto& p : level["panels"]) EXPECT_NE(p, "MainMenuPanel");
}

}  // namespace

namespace {

// Between levels, through the buttons: a finished pack's bonus level opened by the offer's
// advert and paid with its 200 trophies; today's daily puzzle titled with its date; a
// background bought and put behind the next level.
TEST_F(ScriptRun, BetweenLevelsThroughTheButtons) {
    RunResult cat = Run("catalogue\n");
    ASSERT_EQ(cat.exitCode, 0) << cat.err;
    const json catalogue = json::parse(cat.lines.at(0));
    // A reference into catalogue, which must therefore stay alive while the two answers are taken.
    const json& words = catalogue["sets"]["WordPuzzles"];
    const std::string ninth = AnswerLetters(words["packs"][0]["levels"][8]);
    const std::string bonus = AnswerLetters(words["bonusLevels"][0]);

    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    // Level 9 is the last of the first pack, so one solve is enough to finish the pack and bring
    // up the offer.
    quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0)->SetInt("level", 9);
    const std::string script =
        "wait 1.5\nstate\ntype " + ninth +
        "\nwait 4\ntap giftEarnedGiftButton\nwait 3.2\ntap giftCollectButton\n"
        "tap noThanksButton\nwait 3.5\nstate\n"
        // The celebration, then the offer; its PLAY plays a rewarded advert first.
        "wait 4\ntap BonusLevelPopupPanel/Card/playButton\nwait 12\nstate\n"
        "type " +
        bonus + "\nwait 1.5\nstate\n";
    RunResult r = Run(script, "--ads=fill");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // In order: level 9 open, the level select, the bonus level after its advert, and the bonus
    // level solved.
    ASSERT_EQ(r.lines.size(), 4u) << r.err;
    const json start = json::parse(r.lines[0]), select = json::parse(r.lines[1]),
               bonusLevel = json::parse(r.lines[2]), solved = json::parse(r.lines[3]);
    EXPECT_EQ(select["gameState"], "LevelSelect");
    EXPECT_EQ(bonusLevel["gameState"], "Game");
    EXPECT_EQ(bonusLevel["curLevelType"], "Bonus");
    EXPECT_EQ(bonusLevel["levelText"], "BONUS LEVEL");
    EXPECT_EQ(solved["gameState"], "LevelComplete");
    // Taken as a difference, because the total also holds the trophies of the ordinary levels
    // before it.
    EXPECT_EQ(solved["trophies"].get<int>() - select["trophies"].get<int>(), 200);
    EXPECT_GT(select["trophies"].get<int>(), start["trophies"].get<int>());

    // The second half needs a different save, so the first one and its events are dropped.
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    {
        // The block ends the life of this store before the game opens the same file.
        auto store = quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0);
        store->SetInt("level", 12);
        // Exactly the price of the background, so a purchase must leave 0.
        store->SetInt("coins", 300);
    }
    RunResult d =
        Run("wait 1\ntap dailyPuzzleButton\nwait 1.5\nstate\ntap HeaderPanel/TopBar/homeButton\n"
            "wait 1\ntap backgroundsButton\nwait 0.5\ntap buyButton\nwait 0.3\n"
            "tap BackgroundsStorePanel/closeButton\nwait 0.3\ntap wordPuzzlesPlayButton\nwait 1.5\n"
            "state\nstore\n");
    ASSERT_EQ(d.exitCode, 0) << d.err;
    ASSERT_EQ(d.lines.size(), 3u) << d.err;
    const json daily = json::parse(d.lines[0]), next = json::parse(d.lines[1]),
               saved = json::parse(d.lines[2]);
    EXPECT_EQ(daily["curLevelType"], "Daily");
    // The title follows the game's clock, which --now puts on 5 March 2024.
    EXPECT_EQ(daily["levelText"], "Mar. 05, 2024");
    EXPECT_EQ(next["gameState"], "Game");
    EXPECT_EQ(next["numCoins"], 0) << "the background cost all 300";
    ASSERT_TRUE(saved.contains("background_index_use"));
    // The index is read from the save instead of being fixed here, then used to build the name of
    // that background's own purchase key. The one in use must be one that was paid for.
    const int inUse = saved["background_index_use"];
    EXPECT_EQ(saved["background_" + std::to_string(inUse) + "_purchased"], 1);
}

// Follows one save through four starts at later and later times: 10:00, 10:10 and 10:20 on the
// first day, then three days after the first. Only the catalogue's folder is wiped, so each start
// finds the quests left by the one before.
TEST_F(ScriptRun, QuestsAreDrawnAdvancedClaimedRefreshedAndRedrawnADayLater) {
    RunResult cat = Run("catalogue\n");
    ASSERT_EQ(cat.exitCode, 0) << cat.err;
    const json packs = json::parse(cat.lines.at(0))["sets"]["WordPuzzles"]["packs"];
    auto answer = [&](int n) { return AnswerLetters(packs[0]["levels"][n - 1]); };
    // The same pay table as for the wallet, here giving the progress of a quest that counts coins.
    auto levelCoins = [&](int n) {
        int d = packs[0]["levels"][n - 1]["difficulty"];
        return d == 1 || d == 2 || d == 4 ? 20 : d == 3 ? 30 : 10;
    };
    fs::remove_all(dataDir);
    const int start = 1709632800;  // --now
    // A set drops duplicates, so a size of 3 for three quests means that no kind was drawn twice.
    auto kinds = [](const json& state) {
        std::set<std::string> k;
        for (const auto& q : state["quests"]) k.insert(q["type"].get<std::string>());
        return k;
    };

    // First start: two levels, the second with a hint from the first's gift.
    const std::string next = "wait 6\ntap noThanksButton\nwait 3.5\n";
    RunResult a = Run("wait 1\ntap TutorialPanel/Card/okayButton\nstate\nstore\ntype " + answer(1) +
                      "\nwait 4\ntap giftEarnedGiftButton\nwait 3.2\ntap giftCollectButton\n"
                      "wait 3\ntap noThanksButton\nwait 3.5\ntap hintButton\nwait 0.8\ntype " +
                      answer(2).substr(1) + "\n" + next + "state\n");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // Two prints before any play, the state and the store, then the state after both levels.
    ASSERT_EQ(a.lines.size(), 3u) << a.err;
    const json first = json::parse(a.lines[0]), firstStore = json::parse(a.lines[1]),
               played = json::parse(a.lines[2]);
    ASSERT_EQ(first["quests"].size(), 3u);
    EXPECT_EQ(kinds(first).size(), 3u) << "three different kinds";
    // Within the second the script's first wait took.
    EXPECT_NEAR(first["questRefreshTimeLeft"].get<int>(), 86400, 1);
    // The draw took place at the start of the run, and the day is counted from it.
    EXPECT_EQ(firstStore["quest_refresh_time"], start + 86400);
    EXPECT_EQ(firstStore["quests_refreshed"], 0);
    // What the two levels and the hint did, by kind.
    const std::map<std::string, int> done = {
        {"completeLevel", 2},    {"useHint", 1},
        {"trophies", 300},       {"coins", levelCoins(1) + levelCoins(2)},
        {"watchRewardVideo", 0}, {"completeBonusLevel", 0}};
    // Which kinds are drawn is left to the game, so each quest is looked up in the table above.
    // Two levels at three stars, for example, must give a trophies quest 2 * 150 = 300. A kind the
    // table lacks fails by name.
    for (const auto& q : played["quests"]) {
        const std::string kind = q["type"];
        ASSERT_TRUE(done.count(kind)) << kind << " is not drawn without trophies";
        EXPECT_EQ(q["total"], done.at(kind)) << kind;
    }

    // Slot 1 past its first target, then a later start: it is claimed from the screen.
    {
        auto store = quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0);
        // Overwrites the saved progress of the first quest with more than its target, so that it
        // can be claimed whichever kind it is.
        store->SetInt("quest_0_total", 100000);
    }
    RunResult b =
        Run("wait 1\nstate\ntap questButton\nwait 0.8\ntap collectButton1\nwait 3.5\n"
            "state\ntap refrshButton\nwait 12\nstate\nstore\ntap refrshButton\n",
            "--now 2024-03-05T10:10:00Z");
    // The script ends on purpose with a tap that must fail. The four prints before it have already
    // been written, so they can still be checked.
    EXPECT_EQ(b.exitCode, 2) << "the refresh button is hidden once used: " << b.err;
    EXPECT_NE(b.err.find("no visible object named 'refrshButton'"), std::string::npos) << b.err;
    ASSERT_EQ(b.lines.size(), 4u) << b.err;
    const json later = json::parse(b.lines[0]), claimed = json::parse(b.lines[1]),
               refreshed = json::parse(b.lines[2]), refreshedStore = json::parse(b.lines[3]);
    // This start comes ten minutes after the draw, so 600 s of the day are used up.
    EXPECT_NEAR(later["questRefreshTimeLeft"].get<int>(), 86400 - 600, 1);
    EXPECT_EQ(later["quests"][0]["ready"], true);
    const std::string kind = later["quests"][0]["type"];
    // The reward depends on the kind drawn: 40 for the reward video quest, 30 for the bonus level
    // quest and 20 for the others.
    const int reward = kind == "watchRewardVideo" ? 40 : kind == "completeBonusLevel" ? 30 : 20;
    EXPECT_EQ(claimed["quests"][0]["claimed"], 1);
    EXPECT_EQ(claimed["numCoins"].get<int>(), later["numCoins"].get<int>() + reward);
    EXPECT_NE(claimed["quests"][0]["header"], later["quests"][0]["header"]) << "the next tier";
    EXPECT_EQ(refreshedStore["quests_refreshed"], 1);
    // Read after the refresh: the new quests begin unclaimed, but the count of claims keeps the
    // one made before.
    EXPECT_EQ(refreshedStore["daily_quest_complete"], 1);
    for (const auto& q : refreshed["quests"]) EXPECT_EQ(q["claimed"], 0);
    EXPECT_EQ(kinds(refreshed).size(), 3u);
    // The script waits 12 s after the tap, so up to 30 s may be gone from the new day.
    EXPECT_GT(refreshed["questRefreshTimeLeft"].get<int>(), 86400 - 30)
        << "the refresh restarts the day";

    // The device clock jumps a day: a fresh draw, and the refresh button is back.
    RunResult c =
        Run("wait 1\nstate\nadvance 86400\nstate\nwait 1.2\nstate\nstore\n"
            "tap questButton\nwait 0.8\ntap refrshButton\nwait 12\nstore\n",
            "--now 2024-03-05T10:20:00Z");
    ASSERT_EQ(c.exitCode, 0) << c.err;
    // In order: the state before the jump, right after it and 1.2 s later, the store of the new
    // draw, and the store after the refresh.
    ASSERT_EQ(c.lines.size(), 5u) << c.err;
    const json before = json::parse(c.lines[0]), jumped = json::parse(c.lines[1]),
               drawn = json::parse(c.lines[2]), drawnStore = json::parse(c.lines[3]),
               again = json::parse(c.lines[4]);
    // advance moves the clock and runs no frames, so the old quests are still listed until the
    // next wait lets the game notice that their time is up.
    EXPECT_EQ(jumped["quests"], before["quests"]) << "no frame has run since the jump";
    EXPECT_NEAR(drawn["questRefreshTimeLeft"].get<int>(), 86400, 1);
    EXPECT_EQ(drawnStore["quests_refreshed"], 0);
    // The stored time is one day past the draw, so taking a day off gives the moment of the draw.
    // It must fall within three seconds after 10:20 on the next day.
    const int drawnAt = drawnStore["quest_refresh_time"].get<int>() - 86400;
    EXPECT_GE(drawnAt, start + 1200 + 86400);
    EXPECT_LE(drawnAt, start + 1200 + 86400 + 3);
    EXPECT_EQ(kinds(drawn).size(), 3u);
    // The first cycle used its refresh at 10:10, and the new draw set the count back to 0, so the
    // count reaches 1 again.
    EXPECT_EQ(again["quests_refreshed"], 1) << "the new cycle's refresh is allowed";

    // Started again two days on: expired at start, drawn afresh at once.
    RunResult d = Run("wait 1\nstate\nstore\n", "--now 2024-03-08T10:00:00Z");
    ASSERT_EQ(d.exitCode, 0) << d.err;
    ASSERT_EQ(d.lines.size(), 2u) << d.err;
    const json restarted = json::parse(d.lines[0]), restartedStore = json::parse(d.lines[1]);
    EXPECT_NEAR(restarted["questRefreshTimeLeft"].get<int>(), 86400, 1);
    // Three days lie between the first start and this one, and the new quests get a day of their
    // own on top.
    EXPECT_EQ(restartedStore["quest_refresh_time"], start + 3 * 86400 + 86400);
    EXPECT_EQ(restartedStore["quests_refreshed"], 0);
    EXPECT_EQ(kinds(restarted).size(), 3u);
    // Progress from the old quests must not carry over, even to a quest of the same kind.
    for (const auto& q : restarted["quests"]) EXPECT_EQ(q["total"], 0);
}

}  // namespace

namespace {

// The same within one run: the device clock jumps past the tournament's end while the game is
// open, the ranking ends, and the prize of the place is credited once (a second press finds
// the panel gone; the in-process tests press twice within a frame).
TEST_F(ScriptRun, ATournamentEndsWhenTheClockJumpsPastItAndPaysOnce) {
    fs::create_directories(dataDir);
    {
        auto store = quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 1709632800.0);
        // Above the first ten levels, so the game opens on the menu, where the tournament tab is.
        store->SetInt("level", 11);
        store->SetInt("coins", 300);
    }
    // Panels are named by path where a bare name would not do: the profile and the tournament's
    // tutorial both have an okayButton.
    const std::string popups = "TournamentPopups/";
    const std::string collect = popups + "TournamentRewardPanel/Card/collectButton";
    RunResult r =
        Run("wait 1\ntap tournamentTab\nwait 1\ntap nameInputBox\ntype Ada\n"
            "tap okayButton\nwait 0.5\ntap joinTournamentButton\nwait 4.5\ntap " +
            popups +
            "TournamentTutorialPanel/Card/okayButton\nwait 0.5\nstate\n"
            "advance 30000\nwait 1.5\nstate\ntap collectRewardButton\nwait 0.5\n"
            "tap " +
            collect + "\nwait 4\nstate\nstore\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // In order: the tournament running, the tournament ended, and the state and the store after
    // the prize was paid.
    ASSERT_EQ(r.lines.size(), 4u);
    json running = json::parse(r.lines[0])["tournament"];
    ASSERT_TRUE(running["active"]);
    EXPECT_FALSE(running["complete"]);
    json ended = json::parse(r.lines[1]);
    ASSERT_TRUE(ended["tournament"]["complete"]) << "the jump ran no frames, the next ones see it";
    EXPECT_LE(ended["tournament"]["secondsLeft"], 0) << "past its end";
    // The place reached is not fixed here, so the prize is read from the game and the check is on
    // its floor and on how it is credited.
    const int prize = ended["tournament"]["prize"];
    EXPECT_GE(prize, 10);
    EXPECT_EQ(json::parse(r.lines[2])["numCoins"], 300 + prize) << "credited once";
    // The balance on screen and the one in the save must agree, or a restart would change what was
    // won.
    EXPECT_EQ(json::parse(r.lines[3])["coins"], 300 + prize);
}

// A profile typed into the name box, a tournament joined and ranked; the next day (a restart
// with a later clock, as a player coming back) the prize of the place is collected and credited
// once, and a third start pays nothing more.
TEST_F(ScriptRun, ATournamentJoinedTodayPaysItsPrizeOnceTomorrow) {
    fs::create_directories(dataDir);
    {
        auto store = quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 1709632800.0);
        store->SetInt("level", 11);  // past the first levels: the game opens on the menu
        store->SetInt("coins", 300);
    }
    const std::string popups = "TournamentPopups/";
    // The name holds a two-byte and a four-byte UTF-8 character. One Backspace must take off all
    // four bytes of the last one and leave the space before it.
    RunResult today = Run(
        "wait 1\ntap tournamentTab\nwait 1\ntap nameInputBox\ntype Zo\xC3\xAB \xF0\x9F\x8E\x89\n"
        "key Backspace\ntap avatarButton3\ntap okayButton\nwait 0.5\ntap joinTournamentButton\n"
        "wait 0.5\nstate\nwait 4\ntap " +
        popups + "TournamentTutorialPanel/Card/okayButton\nwait 0.5\nstate\nstore\n");
    ASSERT_EQ(today.exitCode, 0) << today.err;
    // The state half a second after joining, the state after the search, and the store.
    ASSERT_EQ(today.lines.size(), 3u);
    json joining = json::parse(today.lines[0]);
    EXPECT_FALSE(joining["tournament"]["active"]) << "still searching";
    json joined = json::parse(today.lines[1])["tournament"];
    EXPECT_TRUE(joined["active"]);
    EXPECT_FALSE(joined["complete"]);
    EXPECT_GE(joined["secondsLeft"], 304 * 60);
    // The player is one of the twenty, as the count of me below confirms.
    ASSERT_EQ(joined["players"].size(), 20u);
    // Starts at 1 << 30, about a billion, so the first player passes the comparison whatever the
    // score. After that a score may equal the one above it but not exceed it.
    int previous = 1 << 30, mine = 0;
    for (const json& p : joined["players"]) {
        EXPECT_LE(p["trophies"], previous) << "ranked by score";
        previous = p["trophies"];
        mine += p["me"].get<bool>() ? 1 : 0;
    }
    EXPECT_EQ(mine, 1);
    json saved = json::parse(today.lines[2]);
    EXPECT_EQ(saved["my_player_name"], "Zo\xC3\xAB ") << "typed, the emoji taken back";
    EXPECT_EQ(saved["my_player_avatar_index"], 3);
    // The end time must be in the save, because the next start has to work out from it that the
    // tournament is over.
    ASSERT_TRUE(saved.contains("tournament_end_time"));

    // The same hour one day later, well past the end of a tournament that lasts for hours.
    const std::string tomorrow = "--now 2024-03-06T10:00:00Z";
    const std::string collect = popups + "TournamentRewardPanel/Card/collectButton";
    RunResult next =
        Run("wait 1\ntap tournamentTab\nwait 1\nstate\ntap collectRewardButton\n"
            "wait 0.5\nstate\ntap " +
                collect + "\nwait 4\nstate\nstore\n",
            tomorrow);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    // In order: the ended ranking, the open prize panel, and the state and the store after
    // collecting.
    ASSERT_EQ(next.lines.size(), 4u);
    json ended = json::parse(next.lines[0]);
    ASSERT_TRUE(ended["tournament"]["complete"]);
    const int prize = ended["tournament"]["prize"];
    EXPECT_GE(prize, 10);
    EXPECT_EQ(ended["numCoins"], 300);
    json shown = json::parse(next.lines[1]);
    EXPECT_FALSE(shown["tournament"]["active"]) << "collected: the join button is back";
    EXPECT_EQ(shown["numCoins"], 300) << "credited only by the prize panel";
    EXPECT_EQ(json::parse(next.lines[2])["numCoins"], 300 + prize);
    json stored = json::parse(next.lines[3]);
    EXPECT_EQ(stored["coins"], 300 + prize);
    // With both keys gone, a later start finds nothing left to pay.
    EXPECT_FALSE(stored.contains("tournament_end_time"));
    EXPECT_FALSE(stored.contains("tournament_pending_prize"));

    // Uses the same clock and folder as the run before, so only the save can tell the game that
    // the prize has been paid.
    RunResult later = Run("wait 1\ntap tournamentTab\nwait 1\nstate\n", tomorrow);
    ASSERT_EQ(later.exitCode, 0) << later.err;
    EXPECT_EQ(json::parse(later.lines.at(0))["numCoins"], 300 + prize) << "paid once";

    std::ifstream events(dataDir / "events.jsonl");
    // The log gathers the events of all three runs, so the counts cover the whole story and not
    // just the last start.
    int joins = 0, collects = 0;
    for (std::string line; std::getline(events, line);) {
        // The comparison adds 1 for a line that holds the text and 0 for one that does not.
        joins += line.find("tournament_join") != std::string::npos;
        collects += line.find("tournament_collect") != std::string::npos;
    }
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(collects, 1);
}

}  // namespace

namespace {

// Expects the parsed output of state and compares whole names, so a panel whose name merely
// contains this one does not count.
bool PanelUp(const json& state, const std::string& name) {
    for (const auto& p : state["panels"])
        if (p == name) return true;
    return false;
}

// Leaves the folder as it is and writes only the keys given, so it can also move a save on. The
// rating test raises the level to 28 this way and keeps the answer stored at level 7.
void Seed(const fs::path& dir, const std::vector<std::pair<std::string, int>>& keys) {
    fs::create_directories(dir);
    auto store = quorvel::KeyValueStore::Open((dir / "store.db").string(), 0);
    for (const auto& [key, value] : keys) store->SetInt(key, value);
}

// The switches of the settings are the player's: switched off, they stay off after a restart,
// and the taps of the next run tick no more.
TEST_F(ScriptRun, SoundAndHapticsSwitchedOffStayOffOverARestart) {
    Seed(dataDir, {{"level", 12}});
    RunResult off =
        Run("wait 1\ntap settingsButton\nwait 1\ntap soundToggleButton\ntap hapticsToggleButton\n"
            "wait 0.5\nstore\n");
    ASSERT_EQ(off.exitCode, 0) << off.err;
    json stored = json::parse(off.lines.at(0));
    EXPECT_EQ(stored["sound"], 0);
    EXPECT_EQ(stored["haptic"], 0);

    RunResult again =
        Run("wait 1\ntap settingsButton\nwait 1\nstate\ntap closeButton\nwait 1\n"
            "tap wordPuzzlesPlayButton\nwait 1.5\nstore\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Shows that the settings really opened, so the close button tapped next belongs to a panel
    // that was there.
    EXPECT_TRUE(PanelUp(json::parse(again.lines.at(0)), "SettingsPanel"));
    // Read after three more taps and a level start, so the switches have to hold through play as
    // well as at the start.
    stored = json::parse(again.lines.at(1));
    EXPECT_EQ(stored["sound"], 0);
    EXPECT_EQ(stored["haptic"], 0);
    EXPECT_EQ(again.err.find("vibrator:"), std::string::npos)
        << "a button tapped with haptics off ticks: " << again.err;

    // And on again: the ticks are back.
    RunResult on = Run("wait 1\ntap settingsButton\nwait 1\ntap hapticsToggleButton\nstore\n");
    ASSERT_EQ(on.exitCode, 0) << on.err;
    // One tap gives 1 only if the run began with the stored 0, so this also shows that the switch
    // was loaded and not reset.
    EXPECT_EQ(json::parse(on.lines.at(0))["haptic"], 1);
    // The tick is looked for in the error text, where the run with haptics off must have none.
    EXPECT_NE(on.err.find("vibrator:"), std::string::npos);
}

// Closed unrated at level 7, the rating dialog asks once more at level 28; rated, never again.
TEST_F(ScriptRun, RatingSkippedAtSevenIsShownAtTwentyEight) {
    // At level 7 the game opens in play, but at 28 it opens on the menu, so PLAY has to come
    // first.
    const std::string at28 = "wait 1\ntap wordPuzzlesPlayButton\nwait 2\nstate\n";
    // Two players are compared, one who closes the dialog and one who rates. What differs
    // afterwards must come from the stored answer.
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip);
        fs::remove_all(dataDir);
        Seed(dataDir, {{"level", 7}});
        RunResult seven = Run(std::string("wait 2\nstate\n") +
                              (skip ? "tap RatingPanel/panelImage/closeButton\n"
                                    : "tap starButton2\nwait 1\ntap okayButton\n") +
                              "wait 0.5\nstate\nstore\n");
        ASSERT_EQ(seven.exitCode, 0) << seven.err;
        EXPECT_TRUE(PanelUp(json::parse(seven.lines.at(0)), "RatingPanel"));
        EXPECT_FALSE(PanelUp(json::parse(seven.lines.at(1)), "RatingPanel"));
        // The default of 0 covers a save that lacks the key.
        EXPECT_EQ(json::parse(seven.lines.at(2)).value("skipped_rating_prompt", 0), skip ? 1 : 0);

        // Moves the same save on to level 28 without playing the levels between. The key written
        // at level 7 is still in it.
        Seed(dataDir, {{"level", 28}});
        RunResult later = Run(at28);
        ASSERT_EQ(later.exitCode, 0) << later.err;
        const json state = json::parse(later.lines.at(0));
        EXPECT_EQ(state["levelText"], "Level 28");
        // The dialog is expected for the player who skipped and refused for the one who rated, so
        // the flag itself is the expected value.
        EXPECT_EQ(PanelUp(state, "RatingPanel"), skip);
    }
}

// The share prompt of level 15 pays 200 coins for a completed share, once, and nothing for one
// backed out of; through the sheet's buttons and with a fixed answer alike.
TEST_F(ScriptRun, SharePromptAtFifteenPaysTwoHundredOnceAndNothingOnCancel) {
    // The prompt opens with level 15, which is reached through PLAY on the menu.
    const std::string toFifteen = "wait 1\ntap wordPuzzlesPlayButton\nwait 2\n";
    const std::string share = "tap SharePanel/panelImage/shareButton\nwait 0.5\n";
    // The 40 coins make a payment easy to tell from a reset: 40 means unpaid and 240 means paid
    // once.
    Seed(dataDir, {{"level", 15}, {"coins", 40}});
    RunResult sheet = Run(toFifteen + "state\n" + share + "tap cancelButton\nwait 0.5\nstate\n" +
                          share + "tap copyButton\nwait 0.5\nstate\n");
    ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
    // The prompt open, then the state after the cancelled share and after the completed one. The
    // second share starts from the prompt that the first left open.
    ASSERT_EQ(sheet.lines.size(), 3u);
    const json before = json::parse(sheet.lines[0]);
    const json cancelled = json::parse(sheet.lines[1]);
    const json shared = json::parse(sheet.lines[2]);
    EXPECT_TRUE(PanelUp(before, "SharePanel"));
    EXPECT_EQ(cancelled["numCoins"], 40);
    EXPECT_TRUE(PanelUp(cancelled, "SharePanel")) << "a cancelled share leaves the prompt open";
    EXPECT_EQ(shared["numCoins"], 240);
    EXPECT_FALSE(PanelUp(shared, "SharePanel"));

    // Paid once: a restart finds the coins stored and pays nothing more by itself.
    RunResult after = Run("wait 1\nstore\n");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(json::parse(after.lines.at(0))["coins"], 240);

    // What the share sheet said of each share.
    std::ifstream in(dataDir / "events.jsonl");
    std::vector<std::string> results;
    for (std::string line; std::getline(in, line);) {
        json e = json::parse(line);
        // Keeps the outcomes in the order they happened, so a cancel reported as a completed share
        // would show even if the coins were right.
        if (e["service"] == "share" && e["event"] == "finished") results.push_back(e["result"]);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"notCompleted", "completed"}));

    // With a fixed answer the sheet's own buttons are not tapped; the share button alone must lead
    // to the result.
    struct Case {
        const char* option;
        int coins;
        bool promptStays;
    };
    // An undetermined answer is treated like a cancel: no coins, and the prompt stays.
    for (const Case& k : {Case{"--share=complete", 240, false}, Case{"--share=cancel", 40, true},
                          Case{"--share=undetermined", 40, true}}) {
        SCOPED_TRACE(k.option);
        fs::remove_all(dataDir);
        // Starts over for each answer, as a share paid in one case would otherwise carry its coins
        // into the next.
        Seed(dataDir, {{"level", 15}, {"coins", 40}});
        RunResult r = Run(toFifteen + share + "state\nstore\n", k.option);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json state = json::parse(r.lines.at(0));
        EXPECT_EQ(state["numCoins"], k.coins);
        EXPECT_EQ(json::parse(r.lines.at(1))["coins"], k.coins);
        EXPECT_EQ(PanelUp(state, "SharePanel"), k.promptStays);
    }
}

// Adds helpers that find output by its shape instead of its position: a state has a list of panels
// and a store does not.
class ScriptRunStartup : public ScriptRun {
  protected:
    bool NoticeUp(const RunResult& r) {
        for (const std::string& line : r.lines) {
            // The false turns off exceptions, so a line that is not JSON becomes a discarded
            // value, fails is_object and is passed over.
            json j = json::parse(line, nullptr, false);
            if (!j.is_object() || !j.contains("panels")) continue;
            for (const auto& p : j["panels"])
                if (p == "PrivacyPolicyUpdateUI") return true;
        }
        return false;
    }
    // Returns the first store printed, or an empty object when there is none, so a check for a key
    // fails cleanly instead of throwing.
    json StoreOf(const RunResult& r) {
        for (const std::string& line : r.lines) {
            json j = json::parse(line, nullptr, false);
            if (j.is_object() && !j.contains("panels")) return j;
        }
        return json::object();
    }
};

TEST_F(ScriptRunStartup, ThePrivacyNoticeShowsOnceOnTheStartAfterTheFirst) {
    fs::create_directories(dataDir);
    // The policy's date, 10 March, lies between the first start on 5 March and the second on the
    // 12th, so the player is older than the policy. The file has to be in place before the game
    // starts.
    std::ofstream(dataDir / "remote-config.json") << json{
        {"privacyPolicy",
         {{"Enable", true},
          {"Id", "spring"},
          {"Date", "2024-03-10"},
          {"Header", {{"EN", "New policy"}}}}}}.dump();
    const std::string look = "wait 1.5\nstate\nstore\n";

    // First start of an install: the notice is not considered, the services' start is noted.
    RunResult first = Run(look);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_FALSE(NoticeUp(first));
    EXPECT_TRUE(StoreOf(first).contains("qz_MediationInitialized"));

    // After the policy's date the player who came before it sees it, and acknowledges it.
    RunResult second =
        Run(look + "tap _okayButton\nwait 0.5\nstate\nstore\n", "--now 2024-03-12T10:00:00Z");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The look prints a state and a store, and the part after the tap prints another pair, which
    // makes four lines.
    ASSERT_GE(second.lines.size(), 4u);
    // Wraps a single line in a result of its own. Given the whole run, NoticeUp would find the
    // notice of the first state and could not tell that it had gone by the second.
    EXPECT_TRUE(NoticeUp({0, {second.lines[0]}, ""}));
    EXPECT_FALSE(NoticeUp({0, {second.lines[2]}, ""}));
    // The key ends in the Id from the configuration, so what is remembered is this policy and not
    // notices in general.
    EXPECT_EQ(json::parse(second.lines[3]).value("qz_PrivacyPolicyViewed_spring", 0), 1);

    // A day later the policy's date is still past, so only the stored acknowledgement keeps the
    // notice away.
    RunResult third = Run(look, "--now 2024-03-13T10:00:00Z");
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_FALSE(NoticeUp(third));

    // Every step of the start-up was recorded by the services that took it.
    std::ifstream events(dataDir / "events.jsonl");
    // Reads the whole log as one string. The names searched for include their quotes, so a longer
    // name that merely contains one does not match.
    std::string all((std::istreambuf_iterator<char>(events)), {});
    for (const char* step :
         {"\"GameInitialization\"", "\"SceneStart\"", "\"MediationStarted\"", "\"remote-config\"",
          "\"Shown\"", "\"Acknowledged\"", "\"InitializeGDPR\""})
        EXPECT_NE(all.find(step), std::string::npos) << step;
}

// Purchases through the local test store, as a player makes them: the store screen's rows, the
// test store's sheet (answered by itself without a window), and what the save says after.
class PurchaseRun : public ScriptRun {
  protected:
    // Hides the free Seed and, unlike it, clears the folder first. That also removes the test
    // store's account and the old events, so purchases of an earlier case cannot be restored or
    // counted.
    void Seed(const std::vector<std::pair<std::string, int>>& keys) {
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        auto store = quorvel::KeyValueStore::Open((dataDir / "store.db").string(), 0);
        for (const auto& [key, value] : keys) store->SetInt(key, value);
    }
    // Collects the billing events of one name from the log. The log covers every run since the
    // last Seed, so the counts are totals and not those of the latest run.
    std::vector<json> Billing(const char* event) const {
        std::vector<json> out;
        std::ifstream in(dataDir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            json e = json::parse(line);
            if (e["service"] == "billing" && e["event"] == event) out.push_back(e);
        }
        return out;
    }
    static constexpr const char* kOpenStore = "wait 1\ntap storeButton\nwait 0.5\n";
    // Tall enough that the store shows its first six rows above the tab bar.
    static constexpr const char* kTallPhone = "--window 1080x2400";
};

// Buys three products in one run, so the balances build on each other and a grant paid twice or
// left out shows in the prints that follow.
TEST_F(PurchaseRun, EachKindOfProductBoughtInTheStoreReachesTheWalletAndTheEntitlements) {
    Seed({{"level", 12}, {"coins", 100}});
    RunResult r = Run(std::string(kOpenStore) +
                          "tap coinsPack01Button\nwait 1.5\nstore\n"
                          "tap hintsPack03Button\nwait 1.5\nstore\n"
                          "tap noAdsAndHints02Button\nwait 1.5\nstore\n"
                          // The no-ads rows are gone from the store now.
                          "tap noAdsExpButton\n",
                      kTallPhone);
    // The last tap is meant to fail, which ends the run with code 2 after the three stores have
    // been printed.
    ASSERT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("no visible object named 'noAdsExpButton'"), std::string::npos) << r.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.err;
    const json coins = json::parse(r.lines[0]), hints = json::parse(r.lines[1]),
               noAds = json::parse(r.lines[2]);
    // Coins run on from the seeded 100: the coin pack adds 1000, the hints pack 2000 and the
    // no-ads bundle 1000, which gives 1100, 3100 and 4100.
    EXPECT_EQ(coins["coins"], 1100);
    EXPECT_EQ(hints["coins"], 3100);
    EXPECT_EQ(hints["rocket_hints"], 3);
    EXPECT_EQ(hints["background_3_purchased"], 1);
    EXPECT_EQ(noAds["coins"], 4100);
    EXPECT_EQ(noAds["hints"], 8);
    EXPECT_EQ(noAds["no_ads"], 1);
    EXPECT_EQ(noAds["purchase_granted_no_ads_and_hints_02"], 1);
    // Three charges and three confirmations mean that each purchase was taken once and also
    // completed.
    EXPECT_EQ(Billing("charged").size(), 3u);
    EXPECT_EQ(Billing("confirmed").size(), 3u);
    for (const json& e : Billing("sheetShown")) EXPECT_EQ(e["price"].get<std::string>()[0], '$');
}

TEST_F(PurchaseRun, CancelledDeclinedPendingAndUnavailablePurchasesGrantNothing) {
    // Four ways for a purchase to come to nothing. Each is tried on coins, which would raise a
    // balance, and on no-ads, which would leave a key behind.
    for (const char* mode : {"cancel", "decline", "pending", "unavailable"}) {
        SCOPED_TRACE(mode);
        // Starts over for each mode, so the empty list of charges below speaks for this mode
        // alone.
        Seed({{"level", 12}, {"coins", 100}});
        RunResult r = Run(std::string(kOpenStore) +
                              "tap coinsPack01Button\nwait 1.5\ntap noAdsExpButton\nwait 1.5\n"
                              "store\n",
                          std::string("--billing=") + mode + " " + kTallPhone);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json store = json::parse(r.lines.at(0));
        EXPECT_EQ(store["coins"], 100);
        // The key must be absent, which is stricter than a value of 0.
        EXPECT_FALSE(store.contains("no_ads"));
        EXPECT_TRUE(Billing("charged").empty());
    }
    RunResult bad = Run("state\n", "--billing=free");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--billing"), std::string::npos) << bad.err;
}

TEST_F(PurchaseRun, NoAdsTakesTheBannerAwayAndStopsInterstitials) {
    RunResult cat = Run("catalogue\n");
    ASSERT_EQ(cat.exitCode, 0) << cat.err;
    // The second pack begins with level 10, so index 1 is level 11, the level seeded below.
    const json pack = json::parse(cat.lines.at(0))["sets"]["WordPuzzles"]["packs"][1]["levels"];
    // Level 10 and on: interstitials between levels, the banner during play.
    Seed({{"level", 11}});
    RunResult r = Run("wait 1\ntap wordPuzzlesPlayButton\nwait 2\nstate\n" +
                      std::string("tap storeButton\n") +
                      "wait 0.5\ntap noAdsExpButton\nwait 1.5\ntap StorePanel/closeButton\n"
                      "wait 0.5\nstate\ntype " +
                      AnswerLetters(pack[1]) + "\nwait 6\ntap noThanksButton\nwait 4\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Before the purchase, after it with the store closed again, and in the next level. The first
    // must show the banner, or its absence later would prove nothing.
    ASSERT_EQ(r.lines.size(), 3u) << r.err;
    auto has = [](const json& state, const char* panel) {
        for (const auto& p : state["panels"])
            if (p.get<std::string>() == panel) return true;
        return false;
    };
    EXPECT_TRUE(has(json::parse(r.lines[0]), "TestBanner")) << r.lines[0];
    EXPECT_FALSE(has(json::parse(r.lines[1]), "TestBanner")) << r.lines[1];
    const json after = json::parse(r.lines[2]);
    // Level 11 has been left with NEXT, the moment at which an interstitial could have come up.
    EXPECT_EQ(after["levelNum"]["WordPuzzles"], 12);
    EXPECT_FALSE(has(after, "TestBanner"));
    EXPECT_FALSE(has(after, "TestAdvert"));
    std::ifstream in(dataDir / "events.jsonl");
    // Turns true at the confirmed purchase. The log is in order of time, so adverts shown before
    // that line are allowed and those after it are not.
    bool bought = false;
    for (std::string line; std::getline(in, line);) {
        const json e = json::parse(line);
        if (e["service"] == "billing" && e["event"] == "confirmed") bought = true;
        if (bought && e["service"] == "adverts") {
            EXPECT_NE(e["event"], "shown") << "an advert after no-ads: " << line;
        }
    }
    // If no confirmation had been logged, the loop above would have checked nothing and still
    // passed.
    EXPECT_TRUE(bought);
}

TEST_F(PurchaseRun, AWipedSaveGetsItsPurchasesBackFromTheStoreAccount) {
    // Seeds no purchases, so the no_ads found after the run can only come from the one made in it.
    Seed({{"level", 12}});
    RunResult bought =
        Run(std::string(kOpenStore) + "tap noAdsAndHints01ExpButton\nwait 1.5\nstore\n");
    ASSERT_EQ(bought.exitCode, 0) << bought.err;
    ASSERT_EQ(json::parse(bought.lines.at(0))["no_ads"], 1);
    // The save goes (a reinstall); the store account does not.
    for (const auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().starts_with("store.db")) fs::remove(e.path());
    // The loop above matched by prefix, so files that SQLite keeps beside the database, such as
    // store.db-wal, go as well. The account file has another name and must remain, as the
    // purchases are to come back from it.
    ASSERT_TRUE(fs::exists(dataDir / "test-store-account.json"));

    RunResult back = Run("wait 1.5\nstore\nquit\n");
    ASSERT_EQ(back.exitCode, 0) << back.err;
    const json store = json::parse(back.lines.at(0));
    // Nothing is tapped in this run: the start alone has to bring the entitlement back.
    EXPECT_EQ(store["no_ads"], 1);
    EXPECT_EQ(store["purchase_granted_no_ads_and_hints_01_exp"], 1);
    // The log was not removed with the save, so this counts the charges of both runs.
    EXPECT_TRUE(Billing("charged").size() == 1u) << "delivered again, never charged again";
    // From now on a start only restores: the hints are not paid a second time on this install.
    RunResult again = Run("wait 1.5\nstore\nquit\n");
    // Compared with the balance after the first restoring start, so a second grant on this install
    // would show as extra hints.
    EXPECT_EQ(json::parse(again.lines.at(0))["hints"], store["hints"]);
}

TEST_F(PurchaseRun, TheHintsPackOfferOpensAtLevelFiveAndBuysItsPack) {
    // Level 5 opens in play with the offer on top, so the script needs no way in through the menu.
    Seed({{"level", 5}, {"coins", 40}});
    RunResult r =
        Run("wait 1.5\nstate\ntap LimitedOfferPanel/Card/purchaseButton\nwait 1.5\nstate\nstore\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto has = [](const std::string& line, const char* panel) {
        const json state = json::parse(line);
        for (const auto& p : state["panels"])
            if (p.get<std::string>() == panel) return true;
        return false;
    };
    EXPECT_TRUE(has(r.lines.at(0), "LimitedOfferPanel")) << r.lines[0];
    EXPECT_FALSE(has(r.lines.at(1), "LimitedOfferPanel")) << r.lines[1];
    const json store = json::parse(r.lines.at(2));
    // The pack adds 500 coins to the seeded 40.
    EXPECT_EQ(store["coins"], 540);
    // Stored beside the coins and the background, so a later start can tell that this pack was
    // bought.
    EXPECT_EQ(store["hints_pack_01_purchased"], 1);
    EXPECT_EQ(store["background_3_purchased"], 1);
}

}  // namespace
