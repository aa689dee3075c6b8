#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "core/RewardRules.h"
#include "core/StoreKeys.h"
#include "engagement/RatingPanel.h"
#include "engagement/SettingsPanel.h"
#include "engagement/SharePanel.h"
#include "monetisation/PurchaseKit.h"
#include "platform/Toggle.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/DesktopStoreReview.h"
#include "platform/services/EventSink.h"
#include "platform/services/TestBillingService.h"
#include "platform/services/TestConsentDialog.h"
#include "presentation/AppHaptics.h"
#include "presentation/SceneRoot.h"
#include "screens/MainMenuPanel.h"
#include "screens/StorePanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// A player who taps the settings, the rating dialog, the share prompt and the sheets and dialogs
// they open faster than any of them can pop in, glide or slide. Coins move only by the share
// prompt's pay, once per completed share (and by what the store sells, counted apart); the switches
// and the store agree; every dialog can be left, and the game is where it was.
class EngagementHammerTest : public HudGame,
                             public testing::WithParamInterface<std::tuple<unsigned, int>> {
  protected:
    void TearDown() override {
        AppHaptics::hapticsEnabled = true;
        HudGame::TearDown();
    }
    // The buttons this hammer may press: those of the dialogs under test and the header's way in.
    std::vector<Button*> Targets() {
        GameScene& s = app->scene();
        std::vector<SceneObject*> roots = {&s.settings->object(),    &s.rating->object(),
                                           &s.sharePrompt->object(), s.shareSheet->sheet,
                                           s.storeReview->dialog,    s.consent->dialog};
        // The remove-ads button leads to the store or its offer, and on to the test store's sheet.
        for (SceneObject* o : PurchaseCovers()) roots.push_back(o);
        std::vector<Button*> out;
        for (SceneObject* root : roots)
            for (Button* b : root->GetComponentsInChildren<Button>(false))
                if (Shown(b)) out.push_back(b);
        for (Button* b : {header().settingsButton, header().shareButton})
            if (Shown(b)) out.push_back(b);
        // Mostly what a finger can reach; now and then a tap on what lies under a cover.
        std::vector<Button*> reachable;
        for (Button* b : out)
            if (app->loop().eventSystem().Reachable(*b)) reachable.push_back(b);
        return reachable.empty() || std::uniform_int_distribution<int>(0, 9)(rng_) == 0 ? out
                                                                                        : reachable;
    }
    std::mt19937 rng_;
    std::vector<SceneObject*> PurchaseCovers() {
        GameScene& s = app->scene();
        std::vector<SceneObject*> out = {&s.store->object()};
        if (s.billing && s.billing->sheet) out.push_back(s.billing->sheet);
        for (const char* name :
             {"LimitedOfferPanel", "RemoveAdsLimitedOfferPanel", "LevelMilestoneLimitedOfferPanel"})
            if (SceneObject* o = s.canvas->Find(name)) out.push_back(o);
        return out;
    }
    bool AnyPurchaseCoverUp() {
        for (SceneObject* o : PurchaseCovers())
            if (Shown(o)) return true;
        return false;
    }
    bool AnyDialogUp() {
        GameScene& s = app->scene();
        if (AnyPurchaseCoverUp()) return true;
        return Shown(&s.settings->object()) || Shown(&s.rating->object()) ||
               Shown(&s.sharePrompt->object()) || s.shareSheet->sheetOpen() ||
               s.storeReview->dialogOpen() || s.consent->dialogOpen() ||
               Shown(SceneRoot::Get()->Find("Canvas/StandInPanel"));
    }
};

TEST_P(EngagementHammerTest, NoTapSequenceDoublesAPayOrLeavesADialogStuck) {
    const auto [seed, level] = GetParam();
    std::mt19937 rng(seed);
    rng_.seed(seed + 100);
    Start({{"level", level}, {StoreKeys::kCoins, 30}, {StoreKeys::kSkippedRatingPrompt, 1}});
    if (c().gameState == GameState::MainMenu) Tap(*app->scene().mainMenu->playButton);
    Seconds(1.5);
    const GameState playing = c().gameState;
    ASSERT_EQ(playing, GameState::Game);
    // A share from the sheet's copy button or a fixed answer, by turns.
    DesktopShareSheet& sheet = *app->scene().shareSheet;
    SharePanel& prompt = *app->scene().sharePrompt;

    MemoryEventSink events;
    Platform::Get().events = &events;
    auto completedShares = [&events](size_t from) {
        int n = 0;
        for (size_t i = from; i < events.events.size(); ++i)
            if (events.events[i]["service"] == "share" && events.events[i]["result"] == "completed")
                ++n;
        return n;
    };

    for (int action = 0; action < 400; ++action) {
        const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
        const bool promptUp = Shown(&prompt);
        const size_t eventsBefore = events.events.size();
        const int coinsBefore = c().numCoins;
        const int boughtBefore = app->scene().purchaseKit->coinsGranted;
        if (pick < 10) {
            using R = ShareSheet::Result;
            const R answers[] = {R::Completed, R::NotCompleted, R::Undetermined};
            sheet.answer = pick < 5 ? std::nullopt : std::optional<R>(answers[pick % 3]);
        }
        std::vector<Button*> targets = Targets();
        if (pick >= 90 && !AnyDialogUp()) {
            // The level's prompt asked for again, as when the level loads once more.
            c().navigator.Open(level == 15 ? ScreenId::SharePrompt : ScreenId::RatingPrompt,
                               Navigator::AskedBy::Game);
        } else if (pick < 70 && !targets.empty()) {
            Button* b = targets[std::uniform_int_distribution<size_t>(0, targets.size() - 1)(rng)];
            if (getenv("HAMMER_TRACE")) std::cout << "tap " << b->object().name << "\n";
            Tap(*b);
            if (pick < 20) Tap(*b);
        } else {
            const int frames = std::uniform_int_distribution<int>(1, 40)(rng);
            for (int i = 0; i < frames; ++i) Frame();
        }
        // Only a share completed from the prompt pays, and it pays once: the prompt is gone.
        const bool paid = promptUp && completedShares(eventsBefore) > 0;
        const int bought = app->scene().purchaseKit->coinsGranted - boughtBefore;
        ASSERT_EQ(c().numCoins - coinsBefore - bought, paid ? RewardRules::SHARE_REWARD_COINS : 0)
            << "action " << action;
        ASSERT_EQ(store().GetInt(StoreKeys::kCoins), c().numCoins);
        ASSERT_EQ(AppHaptics::hapticsEnabled, store().GetInt(StoreKeys::kHaptic) == 1);
        for (const char* key : {StoreKeys::kSound, StoreKeys::kHaptic}) {
            const int v = store().GetInt(key);
            ASSERT_TRUE(v == 0 || v == 1) << key << " = " << v;
        }
        ASSERT_FALSE(app->scene().storeReview->dialogOpen() &&
                     Shown(&app->scene().rating->object()))
            << "the store's form replaces the rating dialog";
    }

    // Left alone, the switches settle where the store says.
    Seconds(1);
    SettingsPanel& settings = *app->scene().settings;
    EXPECT_EQ(settings.soundToggle->knobValue(), store().GetInt(StoreKeys::kSound) == 1 ? 1 : 0);
    EXPECT_EQ(settings.hapticsToggle->knobValue(), store().GetInt(StoreKeys::kHaptic) == 1 ? 1 : 0);

    // Every dialog can be left by its way out.
    for (int round = 0; round < 6 && AnyDialogUp(); ++round) {
        for (Button* b : Targets()) {
            const std::string& n = b->object().name;
            if (n == "closeButton" || n == "okayButton" || n == "cancelButton" ||
                n == "notNowButton" || n == "denyButton" || n == "declineButton")
                Tap(*b);
        }
        Seconds(1);
    }
    EXPECT_FALSE(AnyDialogUp());
    EXPECT_TRUE(c().gameState == GameState::Game || c().gameState == GameState::MainMenu ||
                c().gameState == GameState::LevelSelect)
        << "state " << static_cast<int>(c().gameState);
    EXPECT_EQ(header().coinText->text, std::to_string(c().numCoins));
    std::cout << "[ engagement hammer " << seed << " ] " << prompt.paidShares() << " shares paid\n";
}

// The rating dialog's levels and the share prompt's, each with two seeds.
INSTANTIATE_TEST_SUITE_P(Seeds, EngagementHammerTest,
                         testing::Values(std::tuple{1u, 7}, std::tuple{2u, 7}, std::tuple{3u, 15},
                                         std::tuple{4u, 15}, std::tuple{5u, 28},
                                         std::tuple{6u, 12}));

}  // namespace
}  // namespace quorvel
