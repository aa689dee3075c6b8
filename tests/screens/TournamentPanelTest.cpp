/*
 * Plays the tournament tab through the whole game: making a profile, joining, the ranking, the
 * countdown, collecting the prize, and what survives a restart. The order matters: a profile comes
 * before the join, the join ends in a tutorial card that must be dismissed, and only a finished
 * tournament offers a prize. Collecting first records the prize as pending, and the reward panel
 * then turns it into coins. Time is moved in two ways, by running frames and by shifting the fixed
 * clock, so hours can pass without being played.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/StoreKeys.h"
#include "core/TournamentRules.h"
#include "engagement/PlayerAvatarPanel.h"
#include "engagement/TournamentManager.h"
#include "engagement/TournamentPanel.h"
#include "engagement/TournamentPlayerCell.h"
#include "engagement/TournamentRewardPanel.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/TextInput.h"
#include "platform/Utf8.h"
#include "screens/TabBarPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

namespace K = StoreKeys;

class TournamentPanelTest : public HudGame {
  protected:
    TournamentPanel& t() { return *app->scene().tournamentPanel; }
    TournamentManager& m() { return *app->scene().tournament; }
    PlayerAvatarPanel& profile() { return *t().playerAvatarPanel; }
    TournamentRewardPanel& reward() { return *t().tournamentRewardPanel; }
    TabBarPanel& tabs() { return *app->scene().tabBar; }
    // Moves the clock without running a frame, so tests that look at the screen call Seconds
    // afterwards. The cast holds only while the platform's clock is a FixedClock.
    void Later(double seconds) {
        static_cast<FixedClock*>(Platform::Get().clock)->Advance(seconds);
    }

    // On the menu at word level 11 (ten levels at three stars but the last at one).
    void StartOnTheMenu() {
        std::vector<std::pair<std::string, int>> keys = {{"level", 11}, {"coins", 300}};
        // Level 10 is left two stars short so that a test can earn trophies later just by raising
        // it to three.
        for (int l = 1; l <= 10; ++l) keys.emplace_back(K::LevelStars("level", l), l == 10 ? 1 : 3);
        Start(keys);
    }
    void OpenTab() {
        Tap(*tabs().tabs[TabBarPanel::Tournament].button);
        Seconds(1);
    }
    // The tap puts the box in focus and one event then carries the whole text. The text is added
    // to what the box already holds, not put in its place.
    void TypeName(const std::string& name) {
        Tap(profile().playerNameInputField->object());
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        e.text = name;
        Frame({e});
    }
    // Leaves the player in a running tournament with the ranking uncovered. The five seconds cover
    // the whole join sequence, and the tutorial card it ends with is closed here, so the callers
    // can press the panel beneath it.
    void MakeProfileAndJoin() {
        OpenTab();
        TypeName("Ann");
        Tap(*profile().okayButton);
        Seconds(0.5);
        Tap(*t().joinTournamentButton);
        Seconds(5);
        ASSERT_TRUE(m().TournamentIsActive());
        Tap(t().tournamentTutorialPanel->Find("Card/okayButton")->transform.object());
        Seconds(0.5);
    }
    // The list makes views only around what is in sight, so it has to jump and run a frame before
    // the row can be asked for. The result is null if the row has no view. Read the cell before
    // asking for another row, as its view need not outlast the next jump.
    TournamentPlayerCell* Row(int index) {
        t().list->JumpToItem(index, 0.5f);
        Frame();
        SceneObject* view = t().list->ViewOf(index);
        return view ? view->GetComponent<TournamentPlayerCell>() : nullptr;
    }
    // Counts lines of the log, each at most once. The quotation marks belong to the search, so an
    // event whose longer name merely begins the same is not counted.
    int Events(const std::string& name) {
        std::ifstream in(dir / "events.jsonl");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find("\"" + name + "\"") != std::string::npos;
        return n;
    }
};

TEST_F(TournamentPanelTest, WithoutAProfileTheTabAsksForOneAndAnEmptyNameTakesThePlaceholder) {
    StartOnTheMenu();
    EXPECT_TRUE(c().navigator.IsBuilt(ScreenId::Tournament));
    OpenTab();
    ASSERT_TRUE(Shown(&profile().object()));
    EXPECT_TRUE(Shown(&t().object()));
    const std::string placeholder = profile().playerNameInputField->placeholder();
    // Accepts PLAYER_12000 to PLAYER_19999.
    EXPECT_TRUE(std::regex_match(placeholder, std::regex("PLAYER_1[2-9][0-9]{3}"))) << placeholder;
    EXPECT_EQ(ScaleOf(profile().avatarButtons[0]), 1.1f) << "avatar 0 is chosen until another is";

    Tap(*profile().avatarButtons[4]);
    EXPECT_EQ(store().GetInt(K::kMyPlayerAvatarIndex), 4);
    EXPECT_EQ(ScaleOf(profile().avatarButtons[4]), 1.1f);
    EXPECT_EQ(ScaleOf(profile().avatarButtons[0]), 1.0f);
    // Nothing was typed, so the placeholder itself becomes the stored name, and the later visits
    // must find it there.
    Tap(*profile().okayButton);
    Seconds(0.5);
    EXPECT_FALSE(Shown(&profile().object()));
    EXPECT_EQ(store().GetString(K::kMyPlayerName), placeholder);
    EXPECT_EQ(t().playerNameText->text, placeholder);
    EXPECT_EQ(t().playerAvatarImage->sprite, "sprites/avatars/avatar_4.svg");
    EXPECT_EQ(t().playerTrophyAmountText->text, "0");
    EXPECT_TRUE(Shown(t().joinTournamentButton));
    EXPECT_TRUE(Shown(t().noTournamentText));
    EXPECT_FALSE(Shown(t().playButton));
    EXPECT_FALSE(Shown(t().collectRewardButton));
    EXPECT_EQ(t().timeRemainingText->text, "");

    // Back home and in again: the profile is kept and not asked for.
    Tap(*tabs().tabs[TabBarPanel::Play].button);
    Seconds(1);
    EXPECT_FALSE(Shown(&t().object())) << "the home tab puts the tournament away";
    OpenTab();
    EXPECT_FALSE(Shown(&profile().object()));
    Tap(*t().profileButton);
    EXPECT_TRUE(Shown(&profile().object()));
    EXPECT_EQ(profile().ChosenName(), placeholder);
}

TEST_F(TournamentPanelTest, TheNameBoxCountsToItsLimitAndTheNameReadsInCapitalsAsTheOthers) {
    StartOnTheMenu();
    OpenTab();
    const int limit = TournamentRules::PLAYER_NAME_LIMIT;
    const std::string of = " / " + std::to_string(limit);
    Label& count = *profile().nameCountText;
    ASSERT_TRUE(Shown(&count.object()));
    EXPECT_EQ(count.text, "0" + of);
    TypeName("Zo\xC3\xAB");  // three characters, the last of two bytes
    EXPECT_EQ(count.text, "3" + of);
    const Color grey = count.color;
    // These 18 characters follow the three already in the box. With a limit of 14 only the first
    // 11 fit, which leaves the surname out.
    TypeName(" Anne-Marie Louise");
    EXPECT_EQ(count.text, std::to_string(limit) + of) << "what the box took";
    EXPECT_NE(count.color, grey) << "the limit reached shows";
    Tap(*profile().okayButton);
    Seconds(0.5);
    const std::string typed = "Zo\xC3\xAB Anne-Marie";
    ASSERT_EQ(Utf8::Graphemes(typed).size(), static_cast<size_t>(limit));
    EXPECT_EQ(store().GetString(K::kMyPlayerName), typed) << "kept as typed";
    // The capitals are made for display only, while the saved name keeps its case. The accented
    // letter must change too, so a conversion of ASCII letters alone would fail here.
    EXPECT_EQ(t().playerNameText->text, "ZO\xC3\x8B ANNE-MARIE");

    Tap(*t().joinTournamentButton);
    Seconds(5);
    ASSERT_TRUE(m().TournamentIsActive());
    Tap(t().tournamentTutorialPanel->Find("Card/okayButton")->transform.object());
    Seconds(0.5);
    bool sawMe = false;
    for (int i = 0; i < 20; ++i) {
        TournamentPlayerCell* row = Row(i);
        ASSERT_TRUE(row) << i;
        const std::string& name = row->playerNameText->text;
        // A name that equals its own upper-case form is already in capitals, which checks the
        // other players without knowing their names.
        EXPECT_EQ(name, Utf8::ToUpper(name)) << i;
        if (m().players[i].isMe()) {
            sawMe = true;
            EXPECT_EQ(name, "ZO\xC3\x8B ANNE-MARIE");
        }
    }
    EXPECT_TRUE(sawMe);
    Tap(*t().profileButton);
    EXPECT_EQ(count.text, std::to_string(limit) + of) << "the stored name counted when it opens";

    // The widest capitals keep to the player's card and row, in a smaller size.
    profile().playerNameInputField->SetText(std::string(static_cast<size_t>(limit), 'W'));
    Tap(*profile().okayButton);
    Seconds(0.5);
    auto expectInBox = [](const Label& name, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(name.text, std::string(14, 'W'));
        // Measured at the label's present font size, so it passes only if the label has chosen a
        // size that fits. The check for more than zero keeps a measurement of nothing from passing
        // as a fit.
        const float width = Platform::Get().display->TextWidth(name.text, name.face, name.fontSize);
        EXPECT_GT(width, 0);
        EXPECT_LE(width, name.transform().size.x + 0.5f);
    };
    expectInBox(*t().playerNameText, "card");
    for (int i = 0; i < 20; ++i)
        if (m().players[i].isMe()) expectInBox(*Row(i)->playerNameText, "row");
}

TEST_F(TournamentPanelTest, JoiningSearchesThenRanksTwentyWithMedalsAndThePlayersRowLit) {
    StartOnTheMenu();
    OpenTab();
    TypeName("Ann");
    Tap(*profile().okayButton);
    Seconds(0.5);
    Tap(*t().joinTournamentButton);
    Seconds(0.5);
    EXPECT_TRUE(Shown(t().loadingCircleImage));
    EXPECT_EQ(t().loadingStatusText->text, "Searching for tournament...");
    EXPECT_FALSE(Shown(t().joinTournamentButton)) << "the spinner hides the join button";
    Tap(t().loadingCircleImage->object());  // taps while it searches change nothing
    EXPECT_FALSE(m().TournamentIsActive());
    // Follows the join through its stages: searching at half a second, joining at three seconds,
    // and an active tournament by four and a half.
    Seconds(2.5);
    EXPECT_EQ(t().loadingStatusText->text, "Joining tournament...");
    Seconds(1.5);
    ASSERT_TRUE(m().TournamentIsActive());
    EXPECT_FALSE(Shown(t().loadingCircleImage));
    EXPECT_TRUE(Shown(t().tournamentTutorialPanel));
    EXPECT_EQ(Events("tournament_join"), 1);
    Tap(t().tournamentTutorialPanel->Find("Card/okayButton")->transform.object());
    Seconds(0.5);
    EXPECT_FALSE(Shown(t().tournamentTutorialPanel));

    EXPECT_TRUE(Shown(t().playButton));
    EXPECT_FALSE(Shown(t().joinTournamentButton));
    // Accepts 05:00:00 to 07:59:59, since the time left at joining is not the same for each
    // tournament.
    EXPECT_TRUE(std::regex_match(t().timeRemainingText->text,
                                 std::regex("Ends in: 0[5-7]:[0-5][0-9]:[0-5][0-9]")))
        << t().timeRemainingText->text;
    ASSERT_EQ(t().list->itemCount(), 20);
    EXPECT_EQ(t().playerPlacementText->text, m().GetPlacementText());
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        TournamentPlayerCell* row = Row(i);
        ASSERT_TRUE(row);
        const TournamentPlayer& p = m().players[i];
        // The first three places show a medal instead of text. From index 3 the labels run from
        // 4th to 20th, and each of those numbers takes "th".
        EXPECT_EQ(row->placementText->text, i < 3 ? "" : std::to_string(i + 1) + "th");
        EXPECT_EQ(Shown(row->medalFirstImage), i == 0);
        EXPECT_EQ(Shown(row->medalSecondImage), i == 1);
        EXPECT_EQ(Shown(row->medalThirdImage), i == 2);
        EXPECT_EQ(Shown(row->cellUserBackgroundImage), p.isMe()) << "only the player's row";
        EXPECT_EQ(row->trophyAmountText->text, std::to_string(p.trophyAmount));
        EXPECT_EQ(row->prizeAmountText->text,
                  std::to_string(TournamentRules::PrizeAmountForIndex(i)));
        EXPECT_EQ(row->avatarImage->sprite, m().AvatarSprite(p.avatarIndex));
    }
    // All twenty rows have been visited by now, so this also shows that views do not pile up while
    // scrolling.
    EXPECT_LE(t().list->viewCount(), 13u) << "rows are made for what is in sight only";

    // Play starts a word puzzle and takes the panel away.
    Tap(*t().playButton);
    Seconds(1.5);
    EXPECT_EQ(c().gameState, GameState::Game);
    EXPECT_EQ(c().curLevelSet->levelSetName, LevelSetName::WordPuzzles);
    EXPECT_FALSE(Shown(&t().object()));
}

TEST_F(TournamentPanelTest, TrophiesCountUntilTheEndThenThePrizeIsPaidOnceAfterTheCollectPanel) {
    StartOnTheMenu();
    MakeProfileAndJoin();
    store().SetInt(K::LevelStars("level", 10), 3);  // 50 more trophies earned in play
    Frame();
    EXPECT_EQ(m().MyPlayerTrophyAmount(), 50) << "the level complete card sees them at once";
    // The manager gives the new score at once, but the panel's own text is checked only after a
    // refresh.
    t().Refresh();
    Seconds(0.5);
    EXPECT_EQ(t().playerTrophyAmountText->text, "50");

    // Longer than any countdown the join test accepts, so the tournament is over whatever length
    // it was given.
    Later(8 * 3600);
    Seconds(0.5);
    EXPECT_TRUE(m().TournamentIsComplete());
    EXPECT_TRUE(Shown(t().collectRewardButton));
    EXPECT_FALSE(Shown(t().playButton));
    EXPECT_FALSE(Shown(t().timeRemainingText));
    EXPECT_TRUE(Shown(tabs().tournamentBadgeImage)) << "the tab says a prize waits";
    // Level 9 has had three stars since the start, so the trophy total saved at the end must still
    // equal the current one.
    store().SetInt(K::LevelStars("level", 9), 3);  // no change: stars after the end do not count
    EXPECT_EQ(store().GetInt(K::kTournamentEndTrophies), c().GetTrophyTotal());

    // Puts the ranking in its final order before the expected prize and place are read from it.
    m().UpdateAndSortPlayers();
    const int prize = m().GetPrizeForMyPlayer();
    const std::string place = m().GetPlacementText();
    Tap(*t().collectRewardButton);
    Tap(*t().collectRewardButton);  // a second press before the button goes
    EXPECT_TRUE(Shown(&reward().object()));
    EXPECT_EQ(reward().placementText->text, "You placed " + place + " and earned");
    EXPECT_EQ(reward().coinText->text, "x " + std::to_string(prize));
    EXPECT_EQ(c().numCoins, 300) << "nothing is credited before the prize panel";
    // One event for two presses: the second did not collect again.
    EXPECT_EQ(Events("tournament_collect"), 1);

    Tap(*reward().collectButton);
    Tap(*reward().collectButton);
    // The wallet and the saved coins change at the press itself. The header's number is checked
    // only after the flight of the coins.
    EXPECT_EQ(c().numCoins, 300 + prize);
    EXPECT_EQ(store().GetInt(K::kCoins), 300 + prize);
    Seconds(3.5);
    EXPECT_EQ(header().coinText->text, std::to_string(300 + prize)) << "the coins flew home";
    EXPECT_TRUE(Shown(t().joinTournamentButton)) << "ready for the next one";
    EXPECT_FALSE(Shown(tabs().tournamentBadgeImage));
    // Starts again from the save, where a prize still marked as pending could be paid a second
    // time.
    Relaunch();
    EXPECT_EQ(c().numCoins, 300 + prize) << "paid once, across a restart too";
}

// Between the two presses the prize exists only as a pending amount in the save. It must bring the
// reward panel back after a restart, and the coins must wait for the second press.
TEST_F(TournamentPanelTest, APrizeCollectedButNotCreditedWaitsThroughAKill) {
    StartOnTheMenu();
    MakeProfileAndJoin();
    Later(8 * 3600);
    Seconds(0.5);
    m().UpdateAndSortPlayers();
    const int prize = m().GetPrizeForMyPlayer();
    Tap(*t().collectRewardButton);
    ASSERT_TRUE(Shown(&reward().object()));
    Relaunch();  // killed with the prize panel up
    EXPECT_EQ(c().numCoins, 300);
    OpenTab();
    ASSERT_TRUE(Shown(&reward().object())) << "the prize panel is back";
    EXPECT_EQ(reward().coinText->text, "x " + std::to_string(prize));
    Tap(*reward().collectButton);
    EXPECT_EQ(c().numCoins, 300 + prize);
}

TEST_F(TournamentPanelTest, LeavingDuringTheJoinKeepsJoiningPossible) {
    StartOnTheMenu();
    OpenTab();
    // Pressed without typing, so the placeholder serves as the name.
    Tap(*profile().okayButton);
    Seconds(0.5);
    Tap(*t().joinTournamentButton);
    Seconds(0.5);
    Tap(*tabs().tabs[TabBarPanel::Play].button);
    // Longer than a join takes, so a sequence still running behind the menu would have finished by
    // now.
    Seconds(5);
    EXPECT_FALSE(m().TournamentIsActive()) << "the join went with the screen";
    OpenTab();
    EXPECT_FALSE(Shown(t().loadingCircleImage));
    EXPECT_TRUE(Shown(t().joinTournamentButton));
    Tap(*t().joinTournamentButton);
    Seconds(5);
    EXPECT_TRUE(m().TournamentIsActive());
}

// Taps faster than the screen's sequences on everything the tournament shows, with the clock
// jumping forward and back: coins come only from a waiting prize, each paid once, and the
// countdown never shows garbage.
TEST_F(TournamentPanelTest, HammeringTheScreensPaysEachPrizeOnce) {
    StartOnTheMenu();
    // A fixed seed, so the same draws can be repeated after a failure.
    std::mt19937 rng(5);
    int paid = 0, collected = 0;
    for (int action = 0; action < 600; ++action) {
        // Taken before each action, so that a change found afterwards belongs to that action
        // alone.
        const int coins = c().numCoins;
        const int pending = m().PendingPrize();
        const bool wasComplete = m().TournamentIsComplete();
        // Of 100 draws, 0 to 5 shift the clock by -3 to 9 hours, 6 to 11 run up to two seconds of
        // frames and 12 to 14 open the tab. The rest press a visible button, and 15 to 39 press it
        // twice.
        const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
        if (pick < 6) {
            Later(std::uniform_int_distribution<int>(-3, 9)(rng) * 3600.0);
        } else if (pick < 12) {
            Seconds(std::uniform_int_distribution<int>(1, 120)(rng) / 60.0);
        } else if (pick < 15) {
            OpenTab();
        } else {
            std::vector<Button*> buttons;
            for (SceneObject* root : {&t().object(), &profile().object(), &reward().object(),
                                      t().tournamentTutorialPanel})
                for (Button* b : root->GetComponentsInChildren<Button>(false))
                    if (Shown(b) && CanvasView{}.Contains(EventSystem::TapPoint(b->transform())))
                        buttons.push_back(b);
            if (buttons.empty()) {
                OpenTab();
                continue;
            }
            Button* b = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng)];
            // Nothing has been pressed in this round, so skipping the checks below loses nothing.
            if (b == t().playButton) continue;  // playing a level is the game's own hammer
            Tap(*b);
            if (pick < 40) Tap(*b);
        }
        // A larger pending amount means that a prize was collected in this round. Whether the
        // tournament was complete is taken from before the action, because collecting ends that
        // state.
        if (m().PendingPrize() > pending) {
            EXPECT_TRUE(wasComplete) << "a prize only for a finished tournament";
            ++collected;
        }
        // Coins may change only by the whole amount that was waiting. With 200 pending, a double
        // press that paid twice would give 400 and fail here, and a paid prize must leave nothing
        // pending.
        const int delta = c().numCoins - coins;
        if (delta != 0) {
            ASSERT_EQ(delta, pending) << "coins only as the waiting prize, action " << action;
            ASSERT_EQ(m().PendingPrize(), 0);
            ++paid;
        }
        ASSERT_EQ(store().GetInt(K::kCoins), c().numCoins);
        // A minus sign would be a countdown gone below zero, which the clock jumps could bring
        // about.
        ASSERT_EQ(t().timeRemainingText->text.find('-'), std::string::npos);
        ASSERT_TRUE(m().players.empty() || m().players.size() == 20u);
    }
    // Without a collected prize the checks above would have had nothing to test. Paid may be lower
    // than collected, since the last prize can still be waiting when the loop ends.
    EXPECT_GT(collected, 0) << "the run reached a prize";
    EXPECT_LE(paid, collected);
}

TEST_F(TournamentPanelTest, ALevelSolvedDuringTheTournamentShowsItsCardWithTheNewScore) {
    StartOnTheMenu();
    MakeProfileAndJoin();
    Tap(*t().playButton);
    Seconds(1.5);
    ASSERT_EQ(c().gameState, GameState::Game);
    // The card shows the score of this tournament, not the player's whole total, so the total is
    // noted before the level is solved and only the difference is compared.
    const int before = c().GetTrophyTotal();
    SolveAndShowPanel();
    Seconds(1.6);  // the card grows in after the banner
    const int earned = c().GetTrophyTotal() - before;
    ASSERT_GT(earned, 0);
    EXPECT_EQ(ScaleOf(panel().avatarImage) > 0, true);
    EXPECT_GT(panel().tournamentInfoPanel->transform.localScale.x, 0.9f);
    EXPECT_EQ(panel().playerNameText->text, "ANN") << "in capitals, as in the ranking";
    EXPECT_EQ(panel().trophyTotalText->text, std::to_string(earned));
    EXPECT_EQ(panel().rankText->text, m().GetPlacementText());
    EXPECT_EQ(panel().avatarImage->sprite, m().MyPlayerAvatarSprite());
}

// A damaged save: the game starts, the tab shows something sane and nothing reads outside a
// table.
TEST_F(TournamentPanelTest, ADamagedSaveOpensTheTabSanely) {
    // The byte 0xFF never occurs in valid UTF-8, and the length is far beyond the name limit, so
    // one value tests both cutting and repair.
    const std::string huge = std::string(10000, 'N') + "\xFF";
    const struct {
        const char* what;
        std::function<void(KeyValueStore&)> damage;
    } cases[] = {
        {"an end time that does not parse",
         [](KeyValueStore& s) { s.SetString(K::kTournamentEndTime, "-12x"); }},
        {"an end centuries away",
         [](KeyValueStore& s) {
             // The LL suffix makes the product 64 bits wide: 300 years are 9,460,800,000 seconds,
             // more than a 32-bit int can hold.
             s.SetString(K::kTournamentEndTime,
                         TournamentRules::EncodeEndTime(int64_t(kNow) + 300LL * 365 * 86400));
         }},
        {"a huge name of invalid UTF-8 and avatars out of range",
         [&](KeyValueStore& s) {
             s.SetString(K::kMyPlayerName, huge);
             s.SetInt(K::kMyPlayerAvatarIndex, -3);
             s.SetInt(K::TournamentPlayerAvatar(0), 77);
             s.SetString(K::TournamentPlayerName(1), huge);
         }},
        {"a pending prize of a damaged amount",
         [](KeyValueStore& s) { s.SetInt(K::kTournamentPendingPrize, -500); }},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.what);
        // Each case starts anew and joins properly, then spoils the save and relaunches, because
        // the damaged values have to be met while the save is loaded.
        StartOnTheMenu();
        MakeProfileAndJoin();
        damaged.damage(store());
        Relaunch();
        OpenTab();
        Seconds(0.5);
        ASSERT_TRUE(Shown(&t().object()));
        // One grapheme more than the limit is allowed in the displayed name.
        EXPECT_LE(Utf8::Graphemes(t().playerNameText->text).size(),
                  TournamentRules::PLAYER_NAME_LIMIT + 1u);
        // Utf8::Valid gives back a string, and equality means it found nothing to change in the
        // displayed name.
        EXPECT_EQ(t().playerNameText->text, Utf8::Valid(t().playerNameText->text));
        EXPECT_FALSE(t().playerAvatarImage->sprite.empty());
        const std::string time = t().timeRemainingText->text;
        EXPECT_EQ(time.find('-'), std::string::npos) << time;
        // Comparing text works here because the prefix is the same and the digits are padded with
        // zeros: 08:00:00 sorts after 07:55:00, and so does a number of hours that starts with a
        // higher digit.
        EXPECT_TRUE(time.empty() || time <= "Ends in: 07:55:00") << time;
        // Exactly one of the two holds: either a tournament runs or the player is offered a new
        // one.
        EXPECT_NE(Shown(t().joinTournamentButton), m().TournamentIsActive());
        EXPECT_FALSE(Shown(&reward().object())) << "no prize out of nothing";
        // The damage may or may not have ended the tournament, and both are accepted. If it still
        // runs, the ranking must be whole.
        if (m().TournamentIsActive()) {
            EXPECT_EQ(t().list->itemCount(), 20);
            for (int i = 0; i < 20; ++i) ASSERT_TRUE(Row(i)) << i;
        }
        // The same 300 coins as at the start, so neither the damage nor the relaunch paid or took
        // anything.
        EXPECT_EQ(c().numCoins, 300);
    }
}

}  // namespace
}  // namespace quorvel
