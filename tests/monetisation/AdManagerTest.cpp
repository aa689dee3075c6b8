/*
 * Runs an ads manager in a small scene, with fakes in place of the advert facade and of the
 * screens that receive rewards. A test sets the game time and the saved values by hand, calls the
 * manager, then reads the fakes' counters, the captured log and the analytics events. Rewarded
 * adverts take two steps: the request leaves its callbacks in the fake, and the test fires them
 * later. The facade, platform services, log and start-up flag are process-wide, so SetUp installs
 * them before the first frame and TearDown puts them back for the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "analytics/VantorKit.h"
#include "core/SaveManager.h"
#include "monetisation/AdManager.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/FrameLoop.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Time.h"
#include "platform/services/EventSink.h"
#include "platform/services/VantorAds.h"
#include "platform/services/VantorAdsRemoteConfigHandler.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"

namespace quorvel {
namespace {

using nlohmann::json;

// The facade as the ads manager sees it: records each call; a rewarded advert is held until the
// test plays it to the end or closes it early.
struct FakeVantorAds : VantorAds {
    std::vector<std::string> interstitials, rewarded;
    int bannerShows = 0, bannerHides = 0;
    std::function<void()> onRewarded, onClosed;

    // The close callback runs before this call returns, so whatever the manager does on closing
    // has already happened when the test makes its next check. An empty callback is accepted.
    void TryShowInterstitial(const std::string& placement, std::function<void()> closed,
                             const std::optional<AnalyticsFields>&) override {
        interstitials.push_back(placement);
        if (closed) closed();
    }
    void TryShowRewarded(const std::string& placement, std::function<void()> rewardedAction,
                         std::function<void()> closed, const std::optional<AnalyticsFields>&,
                         const std::optional<AnalyticsFields>&) override {
        rewarded.push_back(placement);
        // Holding the callbacks lets a test destroy the manager or change state between request
        // and reward. There is room for one pair, so a new request replaces the old one, and the
        // pair stays set after it has run.
        onRewarded = std::move(rewardedAction);
        onClosed = std::move(closed);
    }
    void ShowBanner() override { ++bannerShows; }
    void HideBanner() override { ++bannerHides; }

    // Reward first, close second. CloseEarly sends the close alone, and that missing first call is
    // the whole difference the manager can observe between a paid and an unpaid advert.
    void WatchToTheEnd() {
        if (onRewarded) onRewarded();
        if (onClosed) onClosed();
    }
    void CloseEarly() {
        if (onClosed) onClosed();
    }
};

struct FakeQuests : IQuestProgress {
    std::vector<std::string> added;
    // The amount is dropped: tests can check which quest advanced and how often, not by how much.
    void AddQuestProgress(const std::string& questType, int) override {
        added.push_back(questType);
    }
};
struct FakeLevelComplete : ILevelCompleteRewards {
    int coins = 0, gifts = 0;
    void CoinRewardReceived() override { ++coins; }
    void ReceivedGiftAdReward() override { ++gifts; }
};
struct FakeDailyGift : IDailyGiftScreen {
    int rewards = 0;
    void DailyGiftRewardReceived() override { ++rewards; }
};
struct FakeSettings : IRemoveAdsButtonOwner {
    int hidden = 0;
    void HideRemoveAdsButton() override { ++hidden; }
};
struct FakeStore : IStoreItems {
    int arranged = 0;
    void ArrangeStoreItems() override { ++arranged; }
};

class AdManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Log::SetQuiet(true);
        Log::ClearCaptured();
        // The start-up tests depend on this flag being false until they set it, so a value left by
        // an earlier test must not leak in.
        VantorKit::initializationComplete = false;
        VantorAdsRemoteConfigHandler::Reset();
        store = KeyValueStore::InMemory();
        // The platform gets plain pointers to members of this fixture, which keeps the ownership.
        Platform::Get().store = store.get();
        Platform::Get().clock = &clock;
        Platform::Get().events = &events;
        VantorAds::Set(&ads);

        // The controller is only a receiver here: it lives outside the frame loop.
        controllerRoot = SceneObject::CreateRoot("controller");
        controller = &controllerRoot->AddComponent<GameController>();
        controller->questManager = &quests;
        controller->levelCompleteRewards = &levelComplete;
        controller->dailyGiftPanel = &dailyGift;

        root = SceneObject::CreateRoot("root");
        // The scene tree owns the manager. This pointer is good only until root is destroyed,
        // which one test does on purpose.
        manager = &SceneObject::Create("AdManager", *root).AddComponent<AdManager>();
        // The receivers are wired before any frame runs, so the manager's start-up already sees
        // them.
        manager->gameController = controller;
        manager->settingsPanel = &settings;
        manager->storePanel = &storeScreen;
        loop = std::make_unique<FrameLoop>(*root);
    }
    void TearDown() override {
        VantorAds::Set(nullptr);
        // One test has already destroyed root by the time it gets here, so Destroy has to accept a
        // second call.
        root->Destroy();
        controllerRoot->Destroy();
        // Replaces the pointers to store, clock and events before those members are destroyed with
        // the fixture.
        Platform::Get() = Platform{};
        VantorKit::initializationComplete = false;
        Log::SetQuiet(false);
    }
    void Frame() { loop->Tick(1 / 60.f, {}, nullptr); }
    // Matches any part of the log captured since the last clear, so a test that repeats an action
    // has to clear first or an older line would satisfy it.
    bool Logged(const std::string& line) const {
        return Log::Captured().find(line) != std::string::npos;
    }
    // The banner events reported to the publisher's analytics, in order.
    std::vector<std::string> BannerEvents() const {
        // Other services' events are skipped. The fields shared by banner events are checked here
        // as well, so a test that compares the list of names also verifies placement, network and
        // the absence of extra data.
        std::vector<std::string> out;
        for (const json& e : events.events) {
            if (e.value("service", "") != "publisher-analytics") continue;
            EXPECT_EQ(e.value("placement", ""), "BottomCenter");
            EXPECT_EQ(e.value("network", ""), "unknown");
            EXPECT_FALSE(e.contains("additionalData"));
            out.push_back(e.value("event", ""));
        }
        return out;
    }

    std::unique_ptr<KeyValueStore> store;
    FixedClock clock{1709632800};
    MemoryEventSink events;
    FakeVantorAds ads;
    FakeQuests quests;
    FakeLevelComplete levelComplete;
    FakeDailyGift dailyGift;
    FakeSettings settings;
    FakeStore storeScreen;
    std::shared_ptr<SceneObject> controllerRoot, root;
    GameController* controller = nullptr;
    AdManager* manager = nullptr;
    std::unique_ptr<FrameLoop> loop;
};

TEST_F(AdManagerTest, InterstitialsStartAtLevelEightAndAskTheFacadeOutsideTheCooldown) {
    // The cooldown end starts at 0 and that moment still counts as inside it, so the time has to
    // be above 0 for an interstitial to pass.
    Time::time = 100;
    struct Case {
        int level;
        // 7 and 8 sit on the two sides of the threshold; -1 and 0 show that low values get no
        // special treatment.
        bool asks;
    } cases[] = {{-1, false}, {0, false}, {7, false}, {8, true}, {9, true}, {5000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ads.interstitials.clear();
        // Hides are counted per case. Below level 8 the expected count is 0, which shows the level
        // is checked before the cooldown step that hides the banner.
        ads.bannerHides = 0;
        Log::ClearCaptured();
        manager->ShowInterstitialAd(c.level, "WordPuzzles_end");
        if (c.asks) {
            EXPECT_EQ(ads.interstitials, std::vector<std::string>{"WordPuzzles_end"});
            EXPECT_EQ(ads.bannerHides, 1) << "the cooldown check hides the banner";
        } else {
            EXPECT_TRUE(ads.interstitials.empty());
            EXPECT_EQ(ads.bannerHides, 0);
            EXPECT_TRUE(Logged("Ad Not Enabled"));
        }
    }
    EXPECT_TRUE(BannerEvents().empty()) << "the facade's hide is not reported";
}

TEST_F(AdManagerTest, NoAdsEntitlementStopsInterstitialsUnlessAdsAreAlwaysShown) {
    Time::time = 100;
    // Only the exact value 1 is the entitlement; a damaged value is not.
    struct Case {
        // No value means the key is absent from the store, which is a different case from a stored
        // 0.
        std::optional<int> noAds;
        bool alwaysShow;
        bool asks;
    } cases[] = {{std::nullopt, false, true}, {0, false, true}, {1, false, false}, {2, false, true},
                 {-1, false, true},           {1, true, true}};
    for (const Case& c : cases) {
        // The -99 is just a label for the absent key in failure messages; it is never saved.
        SCOPED_TRACE(testing::Message() << c.noAds.value_or(-99) << " always " << c.alwaysShow);
        // Without this, a value saved by the previous case would still be there for a case that
        // expects no key.
        store->DeleteKey("no_ads");
        if (c.noAds) SaveManager::SaveInt("no_ads", *c.noAds);
        manager->alwaysShowAds = c.alwaysShow;
        ads.interstitials.clear();
        manager->ShowInterstitialAd(10, "EmojiPuzzles_end");
        // The override is part of this answer too: with 1 stored and alwaysShow set, ads count as
        // not disabled.
        EXPECT_EQ(manager->AdsAreDisabled(), !c.asks);
        EXPECT_EQ(ads.interstitials.size(), c.asks ? 1u : 0u);
    }
}

TEST_F(AdManagerTest, AnEarnedRewardHoldsInterstitialsOffForFifteenSecondsOfGameTime) {
    Time::time = 200;
    controller->levelTimeElapsed = 40;
    manager->ShowBannerAd();
    manager->ShowRewardedVideo(12, "claim_button", RewardType::coinReward);
    ads.WatchToTheEnd();
    EXPECT_EQ(controller->levelTimeElapsed, -3.0f) << "the star clock restarts";
    // Earned at 200, so the cooldown ends at 200 + 15 = 215. The reward sets this time; the
    // request alone does not, as the early-close test shows.
    EXPECT_FLOAT_EQ(manager->nextInterAdTime(), 215);

    Time::time = 210;
    int hidesBefore = ads.bannerHides;
    manager->ShowInterstitialAd(12, "WordPuzzles_end");
    EXPECT_TRUE(ads.interstitials.empty());
    // 215 - 210 leaves 5 seconds.
    EXPECT_TRUE(Logged("Ad not ready - Not time yet : 5s Left"));
    EXPECT_EQ(ads.bannerHides, hidesBefore + 1) << "the banner is hidden anyway";
    EXPECT_TRUE(manager->bannerShowing()) << "but the manager still counts it as shown";
    // The cooldown check hid the banner through the facade directly, so analytics still holds just
    // the first show.
    EXPECT_EQ(BannerEvents(), std::vector<std::string>{"BannerShow"});

    Time::time = 215;
    manager->ShowInterstitialAd(12, "WordPuzzles_end");
    EXPECT_TRUE(ads.interstitials.empty()) << "the cooldown includes its last moment";
    Time::time = 215.5;
    manager->ShowInterstitialAd(12, "WordPuzzles_end");
    EXPECT_EQ(ads.interstitials.size(), 1u);
    EXPECT_FLOAT_EQ(manager->nextInterAdTime(), 215) << "showing an interstitial moves nothing";
}

TEST_F(AdManagerTest, RewardedAdvertThatClosesEarlyOrDoesNotFillPaysNothing) {
    Time::time = 50;
    controller->levelTimeElapsed = 12;
    manager->ShowRewardedVideo(3, "hint_button", RewardType::hintReward);
    EXPECT_EQ(ads.rewarded, std::vector<std::string>{"hint_button"});
    ads.CloseEarly();
    EXPECT_TRUE(Logged("Rewarded ad failed or was skipped: hint_button"));
    EXPECT_TRUE(quests.added.empty());
    EXPECT_EQ(controller->numHints, 0);
    // Neither the star clock nor the cooldown end moves without a reward: 12 and 0 are the values
    // from before the request.
    EXPECT_EQ(controller->levelTimeElapsed, 12);
    EXPECT_EQ(manager->nextInterAdTime(), 0);
    EXPECT_FALSE(store->HasKey("rv_reset_time"));

    // The empty facade (no service at all) ends the request at once, the same way.
    VantorAds::Set(nullptr);
    Log::ClearCaptured();
    manager->ShowRewardedVideo(3, "claim_button", RewardType::coinReward);
    EXPECT_TRUE(Logged("Rewarded ad failed or was skipped: claim_button"));
    EXPECT_EQ(levelComplete.coins, 0);
    EXPECT_TRUE(quests.added.empty());
}

TEST_F(AdManagerTest, EachRewardTypeIsPaidThroughTheControllerOnce) {
    struct Case {
        RewardType type;
        const char* placement;
        // Names the counter that should reach 1, or null when the reward goes to the daily gift
        // screen instead.
        int FakeLevelComplete::*levelCompleteCount;
        bool dailyGift;
    } cases[] = {
        {RewardType::coinReward, "claim_button", &FakeLevelComplete::coins, false},
        {RewardType::giftReward, "gift_collect", &FakeLevelComplete::gifts, false},
        {RewardType::dailyGiftReward, "daily_gift_button", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        // Assigning fresh values resets the counters in place. The controller holds pointers to
        // these objects, so their addresses must stay the same.
        levelComplete = {};
        dailyGift = {};
        quests.added.clear();
        manager->ShowRewardedVideo(1, c.placement, c.type);
        EXPECT_EQ(ads.rewarded.back(), c.placement);
        ads.WatchToTheEnd();
        if (c.levelCompleteCount) {
            EXPECT_EQ(levelComplete.*c.levelCompleteCount, 1);
        }
        EXPECT_EQ(dailyGift.rewards, c.dailyGift ? 1 : 0);
        // A sum of 1 proves that the reward reached one receiver and did not also pay another.
        EXPECT_EQ(levelComplete.coins + levelComplete.gifts + dailyGift.rewards, 1);
        EXPECT_EQ(quests.added, std::vector<std::string>{"watchRewardVideo"});
    }
}

TEST_F(AdManagerTest, RewardedAdvertsStillRunWithTheNoAdsEntitlement) {
    SaveManager::SaveInt("no_ads", 1);
    manager->ShowRewardedVideo(20, "claim_button", RewardType::coinReward);
    ads.WatchToTheEnd();
    EXPECT_EQ(levelComplete.coins, 1);
}

// The held callbacks outlive the manager, so they must notice that it is gone before using it. The
// controller sits under another root and is still alive, so a reward that slipped through would
// show up in these counters.
TEST_F(AdManagerTest, ARewardArrivingAfterTheManagerIsGoneIsDropped) {
    manager->ShowRewardedVideo(1, "claim_button", RewardType::coinReward);
    root->Destroy();
    ads.WatchToTheEnd();
    EXPECT_EQ(levelComplete.coins, 0);
    EXPECT_TRUE(quests.added.empty());
}

TEST_F(AdManagerTest, BannerShowsOnceAndEveryHideIsReported) {
    manager->HideBannerAd();  // nothing showing: still reported
    manager->ShowBannerAd();
    manager->ShowBannerAd();  // already showing: nothing at all
    EXPECT_EQ(ads.bannerShows, 1);
    manager->HideBannerAd();
    manager->ShowBannerAd();
    EXPECT_EQ(BannerEvents(),
              (std::vector<std::string>{"BannerHide", "BannerShow", "BannerHide", "BannerShow"}));
    EXPECT_EQ(ads.bannerShows, 2);
    // Two hides, the first with no banner up, and two shows, because the repeated show never
    // reached the facade.
    EXPECT_EQ(ads.bannerHides, 2);
    EXPECT_TRUE(Logged("SHOW BANNER AD"));
    EXPECT_TRUE(Logged("HIDE BANNER AD"));
}

TEST_F(AdManagerTest, BannerHiddenByAnInterstitialCheckStaysAwayUntilHiddenAndShownAgain) {
    Time::time = 100;
    manager->ShowBannerAd();
    // Level 9 at time 100 passes the gates, and the cooldown check hides the banner without
    // clearing the manager's own flag. ShowBannerAd trusts that flag, so it does nothing until
    // HideBannerAd has cleared it.
    manager->ShowInterstitialAd(9, "WordPuzzles_end");
    manager->ShowBannerAd();
    EXPECT_EQ(ads.bannerShows, 1) << "the manager still thinks it is showing";
    manager->HideBannerAd();
    manager->ShowBannerAd();
    EXPECT_EQ(ads.bannerShows, 2);
}

TEST_F(AdManagerTest, WithNoAdsTheBannerIsHiddenInsteadOfShown) {
    SaveManager::SaveInt("no_ads", 1);
    manager->ShowBannerAd();
    EXPECT_EQ(BannerEvents(), std::vector<std::string>{"BannerHide"});
    EXPECT_EQ(ads.bannerShows, 0);
    EXPECT_FALSE(manager->bannerShowing());
    EXPECT_TRUE(Logged("Banner hidden because no_ads is active"));
}

TEST_F(AdManagerTest, DisableAdsStoresTheEntitlementAndTidiesEveryScreen) {
    Time::time = 100;
    // The header hangs under the controller's root, so the frame loop never runs it; DisableAds
    // reaches it through the controller.
    auto& header = SceneObject::Create("HeaderPanel", *controllerRoot).AddComponent<HeaderPanel>();
    header.removeAdsButton =
        &SceneObject::Create("removeAdsButton", header.object()).AddComponent<Button>();
    controller->headerPanel = &header;
    manager->ShowBannerAd();
    manager->DisableAds();
    EXPECT_EQ(store->GetInt("no_ads"), 1);
    EXPECT_TRUE(Logged("NO_ADS saved. True value=1"));
    EXPECT_FALSE(manager->bannerShowing());
    EXPECT_EQ(BannerEvents(), (std::vector<std::string>{"BannerShow", "BannerHide"}));
    EXPECT_EQ(settings.hidden, 1);
    EXPECT_FALSE(header.removeAdsButton->object().activeSelf());
    EXPECT_EQ(storeScreen.arranged, 1);

    // Level 30 at time 100 passes both the level and the cooldown gate, so the entitlement is what
    // stops this one.
    manager->ShowInterstitialAd(30, "WordPuzzles_end");
    EXPECT_TRUE(ads.interstitials.empty());
    manager->ShowBannerAd();
    // Still the one show from before DisableAds.
    EXPECT_EQ(ads.bannerShows, 1);
}

TEST_F(AdManagerTest, StartWaitsForTheMediationServiceThenChecksTheEntitlement) {
    SaveManager::SaveInt("no_ads", 1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(Logged("InitializeAds"));
    // The remote config handler is registered while the manager is still waiting for the service.
    // This is an ASSERT because the next line dereferences the value.
    ASSERT_TRUE(VantorAdsRemoteConfigHandler::Current().has_value());
    EXPECT_TRUE(VantorAdsRemoteConfigHandler::Current()->bidTuning.enabled);
    EXPECT_TRUE(BannerEvents().empty());

    VantorKit::initializationComplete = true;
    // The wait looks at the flag again each frame, so a single frame is enough to finish the
    // start-up.
    Frame();
    EXPECT_TRUE(Logged("InitializeAds no_ads HasKey= True value= 1 adsEnabled= False"));
    EXPECT_EQ(BannerEvents(), std::vector<std::string>{"BannerHide"});
}

TEST_F(AdManagerTest, StartContinuesAtOnceWhenTheServiceHasAlreadyStarted) {
    VantorKit::initializationComplete = true;
    Frame();
    EXPECT_TRUE(Logged("InitializeAds no_ads HasKey= False value= 0 adsEnabled= True"));
    EXPECT_TRUE(BannerEvents().empty()) << "nothing to hide without the entitlement";
}

}  // namespace
}  // namespace quorvel
