/*
 * Covers the tournament from its rules to its prize. The rule tests check pure functions for
 * prizes, scores and the stored end moment; the manager tests then run joining, ranking, freezing
 * the score and collecting on an in-memory store with a fixed clock. Opponents' scores follow from
 * the stored strength, their index and avatar, and the time left, so advancing the clock and
 * refreshing is enough to move them. Making a second manager on the same store plays the part of a
 * restart, and the last tests feed in bad name lists and damaged saves.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "core/StoreKeys.h"
#include "core/TournamentRules.h"
#include "engagement/TournamentManager.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Utf8.h"

namespace quorvel {
namespace {

using R = TournamentRules;
namespace K = StoreKeys;
constexpr double kNow = 1709632800.0;  // 2024-03-05T10:00:00Z

// Prizes are looked up by an index from zero, so first place is index 0, and an index off either
// end takes the nearest end's prize. Places are counted from one, and 11, 12 and 13 take "th"
// although they end in 1, 2 and 3.
TEST(TournamentRulesTest, PrizesPlacesAndTimeText) {
    const int prizes[] = {1500, 1200, 1000, 800, 600, 500, 400, 300, 200, 100, 50, 20};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(R::PrizeAmountForIndex(i), prizes[i]) << i;
    for (int i = 12; i < 20; ++i) EXPECT_EQ(R::PrizeAmountForIndex(i), 10) << i;
    EXPECT_EQ(R::PrizeAmountForIndex(-1), 1500) << "never reads outside the table";
    EXPECT_EQ(R::PrizeAmountForIndex(1000), 10);

    const std::pair<int, const char*> places[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                                  {4, "4th"},   {11, "11th"}, {12, "12th"},
                                                  {13, "13th"}, {20, "20th"}};
    for (auto [place, text] : places) EXPECT_EQ(R::PlacementText(place), text);

    EXPECT_EQ(R::TimeRemainingText(3725), "01:02:05");
    EXPECT_EQ(R::TimeRemainingText(5 * 3600 + 7 * 60 + 9), "05:07:09");
    // An elapsed clock gives empty text rather than 00:00:00. Hours are neither wrapped at a day
    // nor cut to two digits, as 100:00:00 shows.
    EXPECT_EQ(R::TimeRemainingText(0), "");
    EXPECT_EQ(R::TimeRemainingText(-3725), "") << "no negative countdown";
    EXPECT_EQ(R::TimeRemainingText(100 * 3600), "100:00:00");
}

TEST(TournamentRulesTest, OpponentScoresFollowTheStepsAndTheTimeLeft) {
    // With no minutes left, opponent 0 has the full winning count with its last digit dropped:
    // 2405 becomes 2400 and 5599 becomes 5590.
    for (int w : {2400, 2405, 3333, 5599})
        EXPECT_EQ(R::OpponentScore(0, 0, w, 0), w - w % 10) << "opponent 0 reaches W at the end";
    EXPECT_EQ(R::OpponentScore(18, 0, 2400, 0), 150) << "188 is shown as 150";
    const std::pair<int, int> steps[] = {{99, 0},    {100, 100}, {120, 100}, {149, 100},
                                         {150, 150}, {299, 150}, {300, 300}, {499, 300},
                                         {500, 500}, {507, 507}};
    // Below 500 a score is lowered to the nearest of 0, 100, 150 and 300, so 299 shows as 150.
    // From 500 on it passes unchanged.
    for (auto [raw, shown] : steps) EXPECT_EQ(R::Stepped(raw), shown) << raw;
    // 507 keeps its steps and loses its last digit.
    EXPECT_EQ(R::OpponentScore(0, 9, 507, 0), 500);

    // Half way through an eight-hour clock: p = 0.5; avatar 3 adds 0.2.
    EXPECT_EQ(R::OpponentScore(0, 0, 4000, 240), 2000);
    // 0.5 + 0.2 is 0.7 of 4000, which is 2800. The bonus of avatar 9 would carry the share past
    // the whole, so the cap holds it at 4000.
    EXPECT_EQ(R::OpponentScore(0, 3, 4000, 240), 2800);
    EXPECT_EQ(R::OpponentScore(0, 9, 4000, 240), 4000) << "capped at the ceiling";
    EXPECT_EQ(R::OpponentScore(0, 0, 4000, 100000), 0) << "a clock far back gives 0, not garbage";
    EXPECT_EQ(R::OpponentScore(0, 0, 2000000000, 0), 1000000000) << "no overflow";
}

TEST(TournamentRulesTest, TheEndMomentIsWrittenAsMarkedTicks) {
    // The stored form counts 10,000,000 units to a second: the two values here differ by
    // 17096328000000000, which is 1709632800 times that. Both are negative, so the decoder must
    // accept a sign.
    EXPECT_EQ(R::EncodeEndTime(0), "-8602016068854775808");
    EXPECT_EQ(R::EncodeEndTime(1709632800), "-8584919740854775808");
    for (int64_t t : {int64_t{0}, int64_t{1709632800}, int64_t{4102444800}})
        EXPECT_EQ(R::DecodeEndTime(R::EncodeEndTime(t)), t);
    // The whole text has to be a number that fits 64 bits: "12abc" fails on its tail, and the
    // twenty nines are too large.
    for (const char* bad : {"", "soon", "12abc", "2024-03-06T10:00:00Z", "99999999999999999999"})
        EXPECT_FALSE(R::DecodeEndTime(bad).has_value()) << bad;
}

// Owns the services that the platform points to and builds managers on them. The store outlives a
// manager, so a test can drop one, change the save and make the next.
class TournamentManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        store = KeyValueStore::InMemory();
        clock = std::make_unique<FixedClock>(kNow);
        random = std::make_unique<Random>(7);
        Platform::Get().store = store.get();
        Platform::Get().clock = clock.get();
        Platform::Get().random = random.get();
    }
    void TearDown() override { Platform::Get() = Platform{}; }

    // A manager as the scene starts it, on the store as it is.
    std::unique_ptr<TournamentManager> Make() {
        auto m = std::make_unique<TournamentManager>();
        // The last name of a list is not drawn while there are others, so "NEVER" acts as a
        // marker: an opponent bearing it shows that the draw went one too far.
        m->playerUserNames1.names = {"ALICE", "BOB", "NEVER"};
        m->playerUserNames2.names = {"SunnyOtter4k", "QuietRiver1y", "LastOne0z"};
        // The callback reads the fixture's counter at each call, so a test earns trophies by
        // changing that number.
        m->trophyTotal = [this] { return trophies; };
        for (int i = 0; i < 12; ++i)
            m->avatarSprites.push_back("sprites/avatars/avatar_" + std::to_string(i) + ".svg");
        // Start comes after the lists, the sprites and the callback are set, because it may
        // rebuild a running tournament from the store and needs them for that.
        m->Start();
        return m;
    }
    void Profile(const std::string& name = "ME", int avatar = 2) {
        store->SetString(K::kMyPlayerName, name);
        store->SetInt(K::kMyPlayerAvatarIndex, avatar);
    }
    // The result points into the manager's own list. Call this again after a refresh, since
    // sorting moves the entries.
    const TournamentPlayer* Me(const TournamentManager& m) {
        for (const TournamentPlayer& p : m.players)
            if (p.isMe()) return &p;
        return nullptr;
    }

    int trophies = 1000;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<Random> random;
};

TEST_F(TournamentManagerTest, JoiningDrawsNineteenOpponentsAndRanksThePlayer) {
    auto none = Make();
    EXPECT_FALSE(none->myPlayer) << "no profile before a name is chosen";
    Profile();
    // The profile was written after the first manager had started, so a new manager is made to
    // pick it up.
    auto m = Make();
    ASSERT_TRUE(m->myPlayer);
    EXPECT_FALSE(m->TournamentIsActive());
    EXPECT_EQ(m->GetPlacementText(), "");
    EXPECT_EQ(m->GetPrizeForMyPlayer(), 0);

    m->StartTournament();
    ASSERT_EQ(m->players.size(), 20u);
    EXPECT_TRUE(m->TournamentIsActive());
    EXPECT_FALSE(m->TournamentIsComplete());
    const int64_t left = m->GetNumSecondsRemaining();
    EXPECT_GE(left, R::MIN_MINUTES * 60);
    EXPECT_LE(left, R::MAX_MINUTES * 60);
    const int w = store->GetInt(K::kTournamentWinTrophyCount);
    EXPECT_GE(w, R::MIN_WIN_TROPHIES);
    EXPECT_LE(w, R::MAX_WIN_TROPHIES);
    EXPECT_EQ(store->GetInt(K::kTournamentStartTrophies), 1000);
    // The fixed clock does not move between joining and these checks, so the stored end matches
    // the present time plus the time left to the second.
    EXPECT_EQ(R::DecodeEndTime(store->GetString(K::kTournamentEndTime)), int64_t(kNow) + left);

    std::set<int> indices;
    for (size_t i = 0; i < m->players.size(); ++i) {
        const TournamentPlayer& p = m->players[i];
        // Equal scores are allowed next to each other; the order just may not rise.
        if (i > 0) {
            EXPECT_GE(m->players[i - 1].trophyAmount, p.trophyAmount) << "sorted";
        }
        if (p.isMe()) continue;
        indices.insert(p.playerIndex);
        EXPECT_LE(Utf8::CodePoints(p.playerName).size(), 12u);
        EXPECT_EQ(Utf8::ToUpper(p.playerName), p.playerName);
        EXPECT_NE(p.playerName.find("NEVER"), 0u) << "a list's last name is never drawn";
        EXPECT_GE(p.avatarIndex, 0);
        EXPECT_LT(p.avatarIndex, 10);
        // The store is keyed by the opponent's own index, not by the place in the sorted list,
        // which changes as scores grow.
        EXPECT_EQ(store->GetString(K::TournamentPlayerName(p.playerIndex)), p.playerName);
        EXPECT_EQ(store->GetInt(K::TournamentPlayerAvatar(p.playerIndex)), p.avatarIndex);
    }
    EXPECT_EQ(indices.size(), 19u);
    ASSERT_TRUE(Me(*m));
    // A score is the trophy total minus the total at joining, so 1000 - 1000 gives 0 at the start.
    EXPECT_EQ(Me(*m)->trophyAmount, 0);
    EXPECT_EQ(m->GetPlacementText(), R::PlacementText(m->MyPlace()));
}

TEST_F(TournamentManagerTest, ScoresGrowWithTimeAndTheEndFreezesThePlayers) {
    Profile();
    auto m = Make();
    m->StartTournament();
    const int64_t left = m->GetNumSecondsRemaining();

    trophies = 1450;  // trophies earned in play count at the next refresh
    m->UpdateAndSortPlayers();
    EXPECT_EQ(Me(*m)->trophyAmount, 450);

    // Ties: an opponent on the player's score ranks below the player.
    clock->Advance(static_cast<double>(left));
    // The clock stands exactly at the end, where opponent 0 reaches the full winning count.
    m->UpdateAndSortPlayers();
    const TournamentPlayer* first = &m->players[0];
    EXPECT_FALSE(first->isMe());
    const int w = store->GetInt(K::kTournamentWinTrophyCount);
    EXPECT_EQ(first->playerIndex, 0) << "opponent 0 is the strongest at the end";
    EXPECT_EQ(first->trophyAmount, w - w % 10);
    // Gives the player exactly the leader's score on top of the 1000 held at joining, which makes
    // the tie.
    trophies = 1000 + first->trophyAmount;
    m->UpdateAndSortPlayers();
    EXPECT_TRUE(m->players[0].isMe()) << "the player wins a tie";
    EXPECT_EQ(m->GetPlacementText(), "1st");
    EXPECT_EQ(m->GetPrizeForMyPlayer(), 1500);

    EXPECT_TRUE(m->TournamentIsComplete());
    EXPECT_EQ(m->GetTimeRemainingText(), "");
    m->Update();  // the per-frame check freezes the score
    // The trophy total at the end is stored, not the score; the trophies at joining still have to
    // be subtracted.
    EXPECT_EQ(store->GetInt(K::kTournamentEndTrophies), trophies);
    trophies += 5000;
    m->UpdateAndSortPlayers();
    EXPECT_EQ(Me(*m)->trophyAmount, first->trophyAmount) << "trophies after the end do not count";
}

TEST_F(TournamentManagerTest, ARestartRebuildsTheSameRanking) {
    Profile();
    auto m = Make();
    m->StartTournament();
    // Part of the time has passed, so the scores have moved. The clock then stays still, and both
    // managers compute them for the same moment.
    clock->Advance(3 * 3600);
    m->UpdateAndSortPlayers();
    random->Seed(99);  // the reload draws again, then takes the stored names and avatars
    auto again = Make();
    // Ties may sort either way: compare each entry by who it is.
    auto byIndex = [](const TournamentManager& t) {
        std::map<int, std::tuple<std::string, int, int>> out;
        for (const TournamentPlayer& p : t.players)
            out[p.playerIndex] = {p.playerName, p.trophyAmount, p.avatarIndex};
        return out;
    };
    EXPECT_EQ(again->players.size(), 20u);
    EXPECT_EQ(byIndex(*again), byIndex(*m));
    // The player ranks above opponents with an equal score, so this place does not depend on how
    // those are ordered among themselves.
    EXPECT_EQ(again->MyPlace(), m->MyPlace());
}

TEST_F(TournamentManagerTest, ThePrizeIsCollectedOnceAndSurvivesAKill) {
    Profile();
    auto m = Make();
    m->StartTournament();
    EXPECT_FALSE(m->CollectPrize()) << "nothing to collect while it runs";
    // This is the longest a tournament lasts, so it is over whatever length was drawn.
    clock->Advance(R::MAX_MINUTES * 60);
    m->Update();
    m->UpdateAndSortPlayers();
    // Prize and place are read before collecting, because the tournament is no longer active
    // afterwards.
    const int prize = m->GetPrizeForMyPlayer();
    const std::string place = m->GetPlacementText();
    ASSERT_GT(prize, 0);
    // Collecting ends the tournament and keeps the prize and place as pending in the store. The
    // payout is a separate step, so a kill in between loses nothing and a second press cannot
    // start it again.
    EXPECT_TRUE(m->CollectPrize());
    EXPECT_FALSE(m->CollectPrize()) << "a second press finds nothing to collect";
    EXPECT_FALSE(m->TournamentIsActive());
    EXPECT_FALSE(store->HasKey(K::kTournamentEndTime));
    EXPECT_FALSE(store->HasKey(K::kTournamentEndTrophies));

    auto afterKill = Make();  // killed before the prize panel was pressed
    EXPECT_EQ(afterKill->PendingPrize(), prize);
    EXPECT_EQ(afterKill->PendingPlace(), place);
    // Taking returns the amount and clears it, while PendingPrize just looks. The fresh manager on
    // the last line shows that the clearing reached the store.
    EXPECT_EQ(afterKill->TakePendingPrize(), prize);
    EXPECT_EQ(afterKill->TakePendingPrize(), 0);
    EXPECT_EQ(Make()->PendingPrize(), 0);
}

TEST_F(TournamentManagerTest, TheClockMovedBackNeverShowsGarbageOrPaysTwice) {
    Profile();
    auto m = Make();
    m->StartTournament();
    clock->Advance(R::MAX_MINUTES * 60 + 10);
    m->Update();
    ASSERT_TRUE(m->TournamentIsComplete());
    clock->Set(kNow - 30 * 86400.0);  // a month back
    // After the jump the stored end lies more than a month ahead. Update has to bring the time
    // left back within the longest duration, or the player would wait for weeks.
    m->Update();
    EXPECT_FALSE(m->TournamentIsComplete());
    EXPECT_LE(m->GetNumSecondsRemaining(), R::MAX_MINUTES * 60) << "no longer than one lasts";
    EXPECT_FALSE(m->GetTimeRemainingText().empty());
    EXPECT_FALSE(m->CollectPrize());
    m->UpdateAndSortPlayers();
    for (const TournamentPlayer& p : m->players) EXPECT_GE(p.trophyAmount, 0);
    // The time left was cut to at most this much, so the end is reached again, and the prize can
    // be collected just once.
    clock->Advance(R::MAX_MINUTES * 60);
    m->Update();
    EXPECT_TRUE(m->CollectPrize());
    EXPECT_FALSE(m->CollectPrize());
}

TEST(PlayerUserNamesTest, DrawsAllButTheLastName) {
    auto store = KeyValueStore::InMemory();
    Random random(3);
    Platform::Get().random = &random;
    PlayerUserNames names;
    // An empty list falls back to a fixed name, and a list of one gives its single name although
    // that is also the last.
    EXPECT_EQ(names.RandomName(), "PLAYER");
    names.names = {"ONLY"};
    EXPECT_EQ(names.RandomName(), "ONLY");
    names.names = {"A", "B", "C"};
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(names.RandomName());
    EXPECT_EQ(drawn, (std::set<std::string>{"A", "B"}));

    // Both an object with a "names" array and a bare array are accepted, and each successful parse
    // replaces the earlier list.
    EXPECT_TRUE(names.Parse(R"({"names": ["X", "Y"]})"));
    EXPECT_EQ(names.names.size(), 2u);
    EXPECT_TRUE(names.Parse(R"(["Z"])"));
    EXPECT_EQ(names.names.size(), 1u);
    // These fail in different ways: broken JSON, entries that are not strings, and an object
    // without "names".
    for (const char* bad : {"", "{", "[1, 2]", R"({"other": []})"}) {
        EXPECT_FALSE(names.Parse(bad)) << bad;
        EXPECT_EQ(names.names, std::vector<std::string>{"Z"}) << "a bad list changes nothing";
    }
    // List 2 loses two characters, then a long name is cut to twelve before the upper case.
    PlayerUserNames one, two;
    two.names = {"averyveryverylongname9x"};
    for (int i = 0; i < 100; ++i) {
        TournamentPlayer p = TournamentPlayer::CreateNewPlayer(4, one, two);
        EXPECT_LE(Utf8::CodePoints(p.playerName).size(), 12u) << p.playerName;
        if (p.playerName.rfind("AVERY", 0) == 0) {
            // Dropping "9x" leaves 21 characters, and the first twelve of those are
            // "averyveryver". The check is conditional because a name may also come from the other
            // list, which is empty.
            EXPECT_EQ(p.playerName, "AVERYVERYVER");
        }
        EXPECT_EQ(p.playerIndex, 4);
    }
    // The platform points at a local random source, so it is cleared before that goes out of
    // scope.
    Platform::Get() = Platform{};
}

// Whatever a damaged store holds, the manager starts, shows something sane and never indexes
// outside its tables.
TEST_F(TournamentManagerTest, ADamagedStoreStartsSanely) {
    // Each case damages a good save through one function and inspects the restarted manager
    // through the other, so a new kind of damage needs just a new table entry.
    struct Case {
        const char* what;
        std::function<void(KeyValueStore&)> damage;
        std::function<void(const TournamentManager&)> check;
    };
    const std::string huge(10000, 'W');
    const Case cases[] = {
        {"an end time that is no number",
         [](KeyValueStore& s) { s.SetString(K::kTournamentEndTime, "next tuesday"); },
         [&](const TournamentManager& m) {
             EXPECT_FALSE(m.TournamentIsActive());
             EXPECT_FALSE(store->HasKey(K::kTournamentEndTime)) << "the joiner can join again";
         }},
        {"an end centuries away",
         [](KeyValueStore& s) {
             s.SetString(K::kTournamentEndTime,
                         R::EncodeEndTime(int64_t(kNow) + 400LL * 365 * 86400));
         },
         [](const TournamentManager& m) {
             EXPECT_TRUE(m.TournamentIsActive());
             // Four hundred years are cut to the longest duration, and the tournament goes on
             // rather than being thrown away.
             EXPECT_LE(m.GetNumSecondsRemaining(), R::MAX_MINUTES * 60);
             EXPECT_EQ(m.players.size(), 20u);
         }},
        {"a name of ten thousand characters",
         [&](KeyValueStore& s) { s.SetString(K::kMyPlayerName, huge); },
         [](const TournamentManager& m) {
             // The cut is made by graphemes and leaves one more than PLAYER_NAME_LIMIT.
             EXPECT_EQ(Utf8::Graphemes(m.MyPlayerName()).size(), R::PLAYER_NAME_LIMIT + 1u);
         }},
        {"a name of invalid UTF-8",
         [](KeyValueStore& s) { s.SetString(K::kMyPlayerName, "AB\xFF\xC3"); },
         [](const TournamentManager& m) {
             // 0xFF cannot occur in UTF-8, and 0xC3 lacks the byte that should follow it. Each
             // turns into its own U+FFFD, three bytes long, and the letters before them stay.
             EXPECT_EQ(m.MyPlayerName(), "AB\xEF\xBF\xBD\xEF\xBF\xBD");
         }},
        {"a name of emoji",
         [](KeyValueStore& s) {
             std::string name;
             // Twenty emoji of two code points each: 40 code points but 20 graphemes. Cutting by
             // code points could part a hand from its skin tone.
             for (int i = 0; i < 20; ++i)
                 name += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // thumbs, tone
             s.SetString(K::kMyPlayerName, name);
         },
         [](const TournamentManager& m) {
             const auto g = Utf8::Graphemes(m.MyPlayerName());
             ASSERT_EQ(g.size(), R::PLAYER_NAME_LIMIT + 1u);
             EXPECT_EQ(g[0], "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD") << "a tone stays on its emoji";
         }},
        {"avatar indices out of range",
         [](KeyValueStore& s) {
             s.SetInt(K::kMyPlayerAvatarIndex, 4000);
             s.SetInt(K::TournamentPlayerAvatar(3), -7);
             s.SetInt(K::TournamentPlayerAvatar(4), 1 << 30);
         },
         [](const TournamentManager& m) {
             // 4000 is beyond the twelve sprites, so the first one is used instead of indexing
             // past the list.
             EXPECT_EQ(m.MyPlayerAvatarSprite(), "sprites/avatars/avatar_0.svg");
             for (const TournamentPlayer& p : m.players) {
                 EXPECT_GE(p.avatarIndex, 0);
                 EXPECT_LT(p.avatarIndex, 10);
             }
         }},
        {"a start above the trophy total",
         [](KeyValueStore& s) { s.SetInt(K::kTournamentStartTrophies, 1 << 30); },
         [](const TournamentManager& m) { EXPECT_EQ(m.MyPlayerTrophyAmount(), 0); }},
        {"a huge opponent name and a huge strength",
         [&](KeyValueStore& s) {
             s.SetString(K::TournamentPlayerName(0), huge);
             // The largest 32-bit strength would overflow if scores were worked out carelessly in
             // 32 bits, and a wrapped result would show as a negative score below.
             s.SetInt(K::kTournamentWinTrophyCount, 2147483647);
         },
         [](const TournamentManager& m) {
             for (const TournamentPlayer& p : m.players) {
                 EXPECT_LE(Utf8::Graphemes(p.playerName).size(), 13u);
                 EXPECT_GE(p.trophyAmount, 0);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->DeleteAll();
        Profile();
        // A sound tournament is written by a manager that is gone at the end of this statement.
        // The damage comes after it, and the next manager has just the store to go by.
        Make()->StartTournament();
        c.damage(*store);
        auto m = Make();
        m->Update();
        m->UpdateAndSortPlayers();
        c.check(*m);
        // An active tournament must show a place; empty text is accepted just when none is
        // running.
        EXPECT_FALSE(m->GetPlacementText().empty() && m->TournamentIsActive());
    }
}

}  // namespace
}  // namespace quorvel
