/*
 * Covers quests at three levels: the tier, text and draw rules of a single Quest, the countdown
 * text of the panel, and a QuestManager running in a frame loop. The manager tests use a fixed
 * wall clock, a seeded random source and an in-memory store, so a launch can be repeated on the
 * same save. Frames carry the manager to its periodic expiry check but do not move the wall clock,
 * which a test advances by hand. A fresh draw shows up as a redraw of the fake screen, and what
 * the manager keeps is checked against the store.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>

#include "core/StoreKeys.h"
#include "engagement/Quest.h"
#include "engagement/QuestManager.h"
#include "engagement/QuestPanel.h"
#include "platform/Clock.h"
#include "platform/FrameLoop.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/services/EventSink.h"
#include "presentation/SceneRoot.h"

namespace quorvel {
namespace {

using T = Quest::QuestType;

// The number of claims made picks the tier whose target is shown. After three claims the last tier
// stays, so completeLevel with 3 claimed still reads 20. The noun is singular just for a target of
// 1.
TEST(Quest, HeaderNamesTheTierOnOfferWithItsPlural) {
    struct Case {
        T type;
        int claimed;
        const char* header;
    } cases[] = {
        {T::completeLevel, 0, "Complete 5 Levels"},
        {T::completeLevel, 3, "Complete 20 Levels"},
        {T::completeHardLevel, 0, "Complete 1 Hard Level"},
        {T::completeEmojiLevel, 1, "Complete 4 Emoji Levels"},
        {T::completeLogoLevel, 2, "Complete 10 Logo Levels"},
        {T::completeBonusLevel, 0, "Complete 1 Bonus Level"},
        {T::completeBonusLevel, 1, "Complete 2 Bonus Levels"},
        {T::watchRewardVideo, 0, "Collect 2 Ad Rewards"},
        {T::trophies, 0, "Earn 1000 Trophies"},
        {T::coins, 2, "Collect 800 Coins"},
        {T::useHint, 0, "Use 1 Hint"},
        {T::useHint, 1, "Use 4 Hints"},
    };
    for (const Case& c : cases) {
        Quest q = Quest::CreateQuest(c.type);
        q.amountClaimed = c.claimed;
        EXPECT_EQ(q.GetQuestHeaderText(), c.header) << Quest::TypeName(c.type);
    }
}

TEST(Quest, ProgressIsShownCappedAtTheLastTargetAndTheLastTierStaysOnOffer) {
    Quest q = Quest::CreateQuest(T::completeLevel);
    q.currentTotal = 12;
    q.amountClaimed = 1;
    // One claim puts the second target, 10, on offer. The total may run past it, since the cap is
    // the last target and not the current one.
    EXPECT_EQ(q.GetAmountText(), "12 / 10");
    EXPECT_TRUE(q.IsReady());
    q.currentTotal = 25;
    q.amountClaimed = 2;
    // 25 done is shown as 20, the last target; the total itself is not cut.
    EXPECT_EQ(q.GetAmountText(), "20 / 20");
    EXPECT_EQ(q.GetCoinAmount(), 40);

    // This is the third claim. The total still exceeds 20, so readiness has to depend on the
    // claims left as well as on the total.
    q.IncreaseClaimCount();
    EXPECT_EQ(q.GetCurrentTargetAmount(), 20);
    EXPECT_EQ(q.GetCoinAmount(), 40);
    EXPECT_FALSE(q.IsReady()) << "a finished quest has nothing left to claim";
    EXPECT_TRUE(q.IsFinished());

    Quest bonus = Quest::CreateQuest(T::completeBonusLevel);
    EXPECT_EQ(bonus.targetAmounts, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(bonus.rewardAmounts, (std::array<int32_t, 3>{30, 50, 100}));
    // The amount is passed as 64 bits so that it can exceed INT_MAX before the total is clamped.
    bonus.IncreaseTotal(int64_t{INT_MAX} + 5);
    EXPECT_EQ(bonus.currentTotal, INT_MAX) << "a total saturates instead of wrapping negative";
}

// A kind read from a save can be any integer, so the text and amount lookups must cope with one
// that has no table entry.
TEST(Quest, AKindOutsideTheTableHasNoTextNoTablesAndIsNeverReady) {
    for (int32_t raw : {9, -1, INT_MAX}) {
        const Quest q = Quest::CreateQuest(static_cast<T>(raw));
        EXPECT_EQ(q.GetQuestHeaderText(), "");
        EXPECT_EQ(q.GetCoinAmount(), 0);
        EXPECT_FALSE(q.IsReady()) << raw;
        EXPECT_EQ(q.GetAmountText(), "0 / 0");
    }
    EXPECT_FALSE(Quest::TypeFromName("completeLevels"));
    EXPECT_EQ(Quest::TypeFromName("useHint"), T::useHint);
}

// The limit is inclusive: at 5000 trophies draws 2, 3 and 4 still give useHint, watchRewardVideo
// and trophies, and at 5001 they give the hard, emoji and logo kinds.
TEST(Quest, PlayersUpTo5000TrophiesGetTheEasierKinds) {
    struct Case {
        int r, trophies;
        T drawn;
    } cases[] = {
        {2, 5000, T::useHint},
        {3, 5000, T::watchRewardVideo},
        {4, 5000, T::trophies},
        {0, 5000, T::completeLevel},
        {7, 0, T::coins},
        {2, 5001, T::completeHardLevel},
        {3, 5001, T::completeEmojiLevel},
        {4, 5001, T::completeLogoLevel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quest::DrawnType(c.r, c.trophies), c.drawn) << c.r << " at " << c.trophies;
}

// 3725 seconds is 1 hour, 2 minutes and 5 seconds. A full day reads 24:00:00, so hours do not wrap
// at midnight. INT_MIN is included because it has no positive counterpart in 32 bits: negating it
// is no way out, while clamping to zero is.
TEST(QuestPanelText, CountdownReadsHoursMinutesSecondsAndNeverGoesNegative) {
    struct Case {
        int32_t left;
        const char* text;
    } cases[] = {
        {3725, "Refresh in 01:02:05"}, {86400, "Refresh in 24:00:00"},
        {59, "Refresh in 00:00:59"},   {0, "Refresh in 00:00:00"},
        {-5, "Refresh in 00:00:00"},   {INT_MIN, "Refresh in 00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(QuestPanel::RefreshText(c.left), c.text) << c.left;
}

// Stands in for the panel and counts redraw requests, which the manager tests use to tell a fresh
// draw from a loaded set.
struct FakeQuestScreen : IQuestScreen {
    int redraws = 0;
    void UpdateQuests() override { ++redraws; }
};

// Each test gets its own store, clock, random source and scene tree. The manager belongs to the
// scene tree, and the fixture keeps just a plain pointer to it.
class QuestManagerTest : public ::testing::Test {
  protected:
    static constexpr double kNow = 1709632800.0;  // 2024-03-05T10:00:00Z

    void SetUp() override {
        Log::SetQuiet(true);
        Time::Reset();
        store = KeyValueStore::InMemory();
        clock = std::make_unique<FixedClock>(kNow);
        random = std::make_unique<Random>(3);
        // The platform keeps plain pointers to objects the fixture owns. They are in place before
        // a manager is launched, because its start already uses the store, the clock and the
        // random source.
        Platform::Get().store = store.get();
        Platform::Get().clock = clock.get();
        Platform::Get().random = random.get();
        Platform::Get().events = &events;
        Settings::Clear();
        Settings::Set("attributionTokenQuestsClaimedTwice", "q9d3tx");
        root = SceneObject::CreateRoot("root");
        SceneRoot::Set(*root);
        loop = std::make_unique<FrameLoop>(*root);
    }
    void TearDown() override {
        // The tree goes first, while the services its components may use are still installed. The
        // platform is cleared before the fixture's members are destroyed, so no pointer to them is
        // left behind.
        root->Destroy();
        Settings::Clear();
        Platform::Get() = Platform{};
    }
    // A new manager on the same store, started as at a launch.
    QuestManager& Launch() {
        // The previous manager is destroyed first, so two of them do not work on one store. What
        // the new one knows of earlier play must come from that store.
        if (manager) manager->object().Destroy();
        manager = &SceneObject::Create("Quests", *root).AddComponent<QuestManager>();
        // The screen is attached before the first frame, so a draw made while starting is counted
        // too.
        manager->questPanel = &screen;
        Frame();
        return *manager;
    }
    void Frame() { loop->Tick(1 / 60.f, {}, nullptr); }
    void Seconds(double s) {
        // Seconds(1.1) runs 66 frames of 1/60 s. The extra tenth makes sure that a once-a-second
        // check has come round despite rounding in the summed frame times.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) Frame();
    }
    // A set drops duplicates, so a size of 3 proves that the three quests are of different kinds.
    std::set<T> Kinds() const {
        std::set<T> kinds;
        for (const Quest& q : manager->quests) kinds.insert(q.type);
        return kinds;
    }
    int AttributionEvents() const {
        int n = 0;
        // An event without a "service" entry reads as an empty string and adds 0.
        for (const auto& e : events.events) n += e.value("service", "") == "attribution";
        return n;
    }

    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<Random> random;
    MemoryEventSink events;
    std::shared_ptr<SceneObject> root;
    std::unique_ptr<FrameLoop> loop;
    FakeQuestScreen screen;
    QuestManager* manager = nullptr;
};

TEST_F(QuestManagerTest, FirstStartDrawsThreeDistinctEasyKindsADayAhead) {
    // Emptying the store makes each round a first start, and the changing seed tries many draws,
    // so a duplicate or a barred kind is unlikely to slip by on one lucky sequence.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        store->DeleteAll();
        random->Seed(seed);
        QuestManager& m = Launch();
        ASSERT_EQ(m.quests.size(), 3u);
        EXPECT_EQ(Kinds().size(), 3u) << "seed " << seed;
        for (T kind : {T::completeHardLevel, T::completeEmojiLevel, T::completeLogoLevel})
            EXPECT_FALSE(Kinds().count(kind)) << "seed " << seed << ": no trophies yet";
        EXPECT_EQ(store->GetInt(StoreKeys::kQuestRefreshTime), static_cast<int32_t>(kNow) + 86400);
        EXPECT_EQ(store->GetInt(StoreKeys::kQuestsRefreshed), 0);
        EXPECT_EQ(m.questRefreshTimeLeft, 86400);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(store->GetInt(StoreKeys::QuestType(i)), static_cast<int>(m.quests[i].type));
    }
}

TEST_F(QuestManagerTest, ProgressCountsForItsKindOnlyAndSurvivesARestart) {
    QuestManager& m = Launch();
    const T first = m.quests[0].type;
    const T second = m.quests[1].type;
    m.AddQuestProgress(Quest::TypeName(first), 3);
    m.AddQuestProgress(Quest::TypeName(first), 2);
    m.AddQuestProgress("noSuchQuest", 50);
    // Kinds that are not in the current set receive progress as well, which must not spill into
    // the quests on offer. The two checks below would show it.
    for (int t = 0; t < Quest::kTypeCount; ++t)
        if (!Kinds().count(static_cast<T>(t))) m.IncreaseQuestTotal(static_cast<T>(t), 9);
    EXPECT_EQ(m.quests[0].currentTotal, 5);
    EXPECT_EQ(m.quests[1].currentTotal, 0);

    // Nothing is saved explicitly before this launch, so progress has to reach the store as it is
    // made.
    QuestManager& again = Launch();
    ASSERT_EQ(again.quests.size(), 3u);
    EXPECT_EQ(again.quests[0].type, first);
    EXPECT_EQ(again.quests[1].type, second);
    EXPECT_EQ(again.quests[0].currentTotal, 5);
    EXPECT_EQ(screen.redraws, 0) << "nothing expired";
}

TEST_F(QuestManagerTest, ClaimsMoveTiersCountTheBadgeAndTellAttributionOnceEver) {
    QuestManager& m = Launch();
    const T kind = m.quests[0].type;
    EXPECT_EQ(m.GetNumCompletedQuests(), 0);
    // One large amount passes all three targets, so the three claims below need no more progress.
    // The second quest gets exactly its first target, which shows that reaching a target is
    // enough.
    m.IncreaseQuestTotal(kind, 100000);
    m.IncreaseQuestTotal(m.quests[1].type, m.quests[1].targetAmounts[0]);
    EXPECT_EQ(m.GetNumCompletedQuests(), 2);

    m.ClaimQuest(kind);
    EXPECT_EQ(m.quests[0].amountClaimed, 1);
    EXPECT_EQ(AttributionEvents(), 0);
    m.ClaimQuest(kind);
    EXPECT_EQ(AttributionEvents(), 1) << "the second claim ever";
    m.ClaimQuest(kind);
    EXPECT_EQ(m.GetNumCompletedQuests(), 1) << "a finished quest is no longer counted";
    EXPECT_EQ(store->GetInt(StoreKeys::kQuestClaimsEver), 3);
    EXPECT_EQ(store->GetInt(StoreKeys::QuestAmountClaimed(0)), 3);

    // A new cycle keeps the count of claims ever made: its claims send nothing more.
    clock->Advance(86400);
    // The clock now stands exactly on the expiry, which already counts as expired. The kinds may
    // differ after the draw, so the next lines read the type from the slot again.
    Seconds(1.1);
    m.IncreaseQuestTotal(m.quests[0].type, 100000);
    m.ClaimQuest(m.quests[0].type);
    EXPECT_EQ(AttributionEvents(), 1);
    // Three claims from the first cycle and one from the second: this count outlives the quests.
    EXPECT_EQ(store->GetInt(StoreKeys::kQuestClaimsEver), 4);
}

TEST_F(QuestManagerTest, TheOnceASecondCheckDrawsAFreshSetWhenTheClockPassesTheExpiry) {
    QuestManager& m = Launch();
    m.IncreaseQuestTotal(m.quests[0].type, 4);
    // Set by hand so that the reset to 0 after the expiry can be seen.
    store->SetInt(StoreKeys::kQuestsRefreshed, 1);
    clock->Advance(3600);
    Seconds(1.1);
    EXPECT_EQ(m.questRefreshTimeLeft, 86400 - 3600);
    EXPECT_EQ(screen.redraws, 0);

    // The device clock jumps past the expiry: no frame in between.
    clock->Advance(86400);
    Seconds(1.1);
    // The clock is an hour past the old expiry here. The new one is counted from the present
    // moment, so the player gets a whole day and not 23 hours.
    EXPECT_EQ(screen.redraws, 1);
    EXPECT_EQ(m.questRefreshTimeLeft, 86400);
    EXPECT_EQ(store->GetInt(StoreKeys::kQuestRefreshTime), clock->NowUnixSeconds() + 86400);
    EXPECT_EQ(store->GetInt(StoreKeys::kQuestsRefreshed), 0) << "a new cycle may refresh again";
    for (const Quest& q : m.quests) EXPECT_EQ(q.currentTotal, 0);
    Seconds(2);
    EXPECT_EQ(screen.redraws, 1) << "one draw per expiry";
}

TEST_F(QuestManagerTest, AClockSetBackKeepsProgressAndClaimsAndADayAtMost) {
    QuestManager& m = Launch();
    const T kind = m.quests[0].type;
    m.IncreaseQuestTotal(kind, 100000);
    m.ClaimQuest(kind);
    clock->Advance(-7 * 86400.0);
    Seconds(1.1);
    // With the clock a week back, the stored expiry would lie eight days ahead. It is pulled in to
    // one day from the new time and stored, without a draw that would wipe progress.
    EXPECT_EQ(m.questRefreshTimeLeft, 86400) << "never more than a cycle ahead";
    EXPECT_EQ(store->GetInt(StoreKeys::kQuestRefreshTime), clock->NowUnixSeconds() + 86400);
    EXPECT_EQ(screen.redraws, 0);
    EXPECT_EQ(m.quests[0].amountClaimed, 1) << "a claimed tier stays claimed";
    EXPECT_EQ(m.quests[0].currentTotal, 100000);
}

// A save damaged in any of these ways still starts on three distinct known quests with sane
// counts, a countdown within a day, and the undamaged slots as they were.
TEST_F(QuestManagerTest, ADamagedSaveStartsOnThreeSaneQuests) {
    const int32_t now = static_cast<int32_t>(kNow);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int32_t>> ints;
        bool keepsSlot0;  // slot 0 (a coins quest with 7 done) is kept as it was
        bool redrawn;     // a new cycle was drawn
    } cases[] = {
        {"KindTooHigh", {{"quest_1_type", 9}, {"quest_2_type", INT_MAX}}, true, false},
        {"KindNegative", {{"quest_1_type", -1}, {"quest_2_type", INT_MIN}}, true, false},
        {"SameKindTwice", {{"quest_1_type", 7}}, true, false},
        {"NegativeTotal", {{"quest_0_total", -50}, {"quest_1_total", INT_MIN}}, false, false},
        {"ClaimsOutOfRange",
         {{"quest_0_amount_claimed", 99}, {"quest_1_amount_claimed", -4}},
         false,
         false},
        {"ExpiryFarAhead", {{"quest_refresh_time", INT_MAX}}, true, false},
        {"ExpiryLongPast", {{"quest_refresh_time", INT_MIN}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->DeleteAll();
        store->SetInt(StoreKeys::kQuestRefreshTime, now + 3600);
        // Three distinct valid kinds make a sound save with an hour left; 7 is the coins kind. The
        // case's values are then written over it, so each case differs from a good save just in
        // its own damage.
        const int32_t kinds[3] = {7, 0, 6};
        for (int i = 0; i < 3; ++i) {
            store->SetInt(StoreKeys::QuestType(i), kinds[i]);
            store->SetInt(StoreKeys::QuestTotal(i), i == 0 ? 7 : 1);
            store->SetInt(StoreKeys::QuestAmountClaimed(i), 0);
        }
        for (const auto& [key, value] : c.ints) store->SetInt(key, value);
        // Reset before the launch, because a draw for a long past expiry happens within the
        // launch's first frame.
        screen.redraws = 0;
        QuestManager& m = Launch();
        ASSERT_EQ(m.quests.size(), 3u);
        EXPECT_EQ(Kinds().size(), 3u);
        for (const Quest& q : m.quests) {
            EXPECT_TRUE(Quest::IsKnownType(static_cast<int32_t>(q.type)));
            EXPECT_GE(q.currentTotal, 0);
            EXPECT_GE(q.amountClaimed, 0);
            EXPECT_LE(q.amountClaimed, 3);
            EXPECT_FALSE(q.GetQuestHeaderText().empty());
        }
        // INT_MAX as the expiry is cut to at most a day, and INT_MIN leads to a new cycle, so both
        // extremes end inside this range.
        EXPECT_GT(m.questRefreshTimeLeft, 0);
        EXPECT_LE(m.questRefreshTimeLeft, 86400);
        EXPECT_EQ(screen.redraws, c.redrawn ? 1 : 0);
        // The flag is false where slot 0 itself was damaged or the whole set was drawn anew.
        if (c.keepsSlot0) {
            EXPECT_EQ(m.quests[0].type, T::coins);
            EXPECT_EQ(m.quests[0].currentTotal, 7);
        }
        // What was repaired is what is stored.
        for (int i = 0; i < 3; ++i) {
            // Without the write back, the same damage would have to be repaired at the next
            // launch, perhaps with other kinds.
            EXPECT_EQ(store->GetInt(StoreKeys::QuestType(i)), static_cast<int>(m.quests[i].type));
            EXPECT_EQ(store->GetInt(StoreKeys::QuestTotal(i)), m.quests[i].currentTotal);
            EXPECT_EQ(store->GetInt(StoreKeys::QuestAmountClaimed(i)), m.quests[i].amountClaimed);
        }
    }
    // An expiry stored as text is no moment at all: a new cycle.
    store->DeleteAll();
    store->SetString(StoreKeys::kQuestRefreshTime, "tomorrow");
    screen.redraws = 0;
    QuestManager& m = Launch();
    EXPECT_EQ(screen.redraws, 1);
    EXPECT_EQ(m.questRefreshTimeLeft, 86400);
    EXPECT_EQ(Kinds().size(), 3u);
}

}  // namespace
}  // namespace quorvel
