/*
 * Runs the store screen inside the started game and checks which rows it lists, what they read,
 * and what buying, refusing and closing leave behind. The helpers start the game and wait for the
 * purchase kit, open the store from the header, scroll to a row and tap it, then let the test
 * store's answer arrive. Results are read from the saved keys as well as from the panel. Apart
 * from the test of a store that is not up yet, each test begins with StartWithStore.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetisation/AdManager.h"
#include "monetisation/PurchaseKit.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/ScrollView.h"
#include "platform/services/TestBillingService.h"
#include "screens/MainMenuPanel.h"
#include "screens/StorePanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

using P = StorePanel::Product;

// The store screen in the whole game, with the local test store answering.
class StorePanelTest : public HudGame {
  protected:
    // The keys are taken by value so that the level can be added to them. The loop leaves as soon
    // as the kit is ready and gives up after 120 frames, so a store that never comes up fails here
    // instead of hanging the run.
    void StartWithStore(std::vector<std::pair<std::string, int>> keys = {}) {
        keys.emplace_back("level", 12);
        Start(keys);
        for (int i = 0; i < 120 && !kit().IsInitialized(); ++i) Frame();
        ASSERT_TRUE(kit().IsInitialized());
    }
    PurchaseKit& kit() { return *app->scene().purchaseKit; }
    // Called shop because store() is already the fixture's name for the saved keys.
    StorePanel& shop() { return *app->scene().store; }
    TestBillingService& billing() { return *app->scene().billing; }
    Button& RowButton(P p) { return *shop().rows[p].button; }
    void OpenFromHeader() {
        Tap(*header().storeButton);
        Seconds(0.5);
        ASSERT_TRUE(Shown(&shop()));
    }
    // Scrolls the row into sight, as a finger would, and taps it.
    void TapRow(P p) {
        // Rows lie at negative y below the top of the list, so the sign is turned to get a scroll
        // distance. A row at -340 gives 340 and a scroll of 240, which leaves it 100 units below
        // the top of the view.
        const float top = -RowButton(p).object().transform.localPosition.y;
        shop().scrollView->SetScroll({0, top - 100});
        Frame();
        Tap(RowButton(p));
    }
    // The extra 0.2 seconds carries the wait past the moment the sheet answers by itself.
    void WaitForTheStoresAnswer() { Seconds(TestBillingService::kAutoAnswerSeconds + 0.2); }
    static constexpr int kNowSeconds = static_cast<int>(kNow);
};

TEST_F(StorePanelTest, RowsFollowTheEntitlementTheTimedOffersAndWhatWasBought) {
    // These rows end the list in each case below, whatever the player owns. The lambda takes its
    // head rows by value and appends the tail, so the shared vector stays as it is.
    const std::vector<P> tail = {P::HintsPack02, P::HintsPack03, P::CoinsPack01, P::CoinsPack02,
                                 P::CoinsPack03};
    auto with = [&](std::vector<P> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Together with the case two seconds later, this brackets the moment the first hints pack
    // enters the list: an offer begun 80601 seconds ago shows it, one begun 80599 seconds ago does
    // not.
    const int endedLongAgo = kNowSeconds - 600 - 80001;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> keys;
        // Chooses between the Exp rows and the plain ones for no-ads and for the first bundle. It
        // has no effect where no_ads is set, and a running remove-ads offer puts the single Sale
        // row in place of both.
        bool expensive;
        std::vector<P> rows;
    } cases[] = {
        {"fresh", {}, true, with({P::NoAdsExp, P::NoAdsAndHints01Exp, P::NoAdsAndHints02})},
        {"cheap no-ads", {}, false, with({P::NoAds, P::NoAdsAndHints01, P::NoAdsAndHints02})},
        {"no ads", {{"no_ads", 1}}, true, tail},
        {"remove-ads offer running",
         {{"remove_ads_limited_purchase_start_date", kNowSeconds - 100}},
         true,
         with({P::NoAdsAndHints01Sale, P::NoAdsAndHints02})},
        {"remove-ads offer over",
         {{"remove_ads_limited_purchase_start_date", kNowSeconds - 600}},
         true,
         with({P::NoAdsExp, P::NoAdsAndHints01Exp, P::NoAdsAndHints02})},
        {"hints offer long over",
         {{"limited_purchase_start_date", endedLongAgo}, {"no_ads", 1}},
         true,
         with({P::HintsPack01})},
        {"hints offer over, not long enough",
         {{"limited_purchase_start_date", endedLongAgo + 2}, {"no_ads", 1}},
         true,
         tail},
        {"hints offer long over and bought",
         {{"limited_purchase_start_date", endedLongAgo},
          {"hints_pack_01_purchased", 1},
          {"no_ads", 1}},
         true,
         tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithStore(c.keys);
        // Set on the running kit after the start and before the store is opened, so that the list
        // read below is built with it.
        kit().expensiveAdsEnabled = c.expensive;
        OpenFromHeader();
        EXPECT_EQ(shop().shown(), c.rows);
        // Top to bottom from -40, no gaps; the content as tall as 240 and the rows.
        float y = StorePanel::kListTop, heights = 0;
        for (P p : c.rows) {
            const SceneObject& o = RowButton(p).object();
            EXPECT_TRUE(o.activeSelf());
            EXPECT_EQ(o.transform.localPosition.y, y);
            y -= o.transform.size.y;
            heights += o.transform.size.y;
        }
        EXPECT_EQ(shop().scrollViewContent->transform.size.y, 240 + heights);
        // Counts the active row objects themselves, so a row left visible but missing from shown()
        // is caught too.
        int shownCount = 0;
        for (const StorePanel::Row& r : shop().rows) shownCount += r.button->object().activeSelf();
        EXPECT_EQ(shownCount, static_cast<int>(c.rows.size())) << "the rest are hidden";
        EXPECT_FALSE(RowButton(P::HolidayBundle).object().activeSelf());
    }
}

TEST_F(StorePanelTest, OpeningFillsPricesBadgesAndCoinsAndPutsTheBannerAway) {
    StartWithStore({{"coins", 345}});
    OpenFromHeader();
    EXPECT_EQ(shop().rows[P::NoAdsExp].priceText->text, "$4.99");
    EXPECT_EQ(shop().rows[P::CoinsPack03].priceText->text, "$4.99");
    // No remove-ads offer runs in this start, so this row is not in the list, yet both its prices
    // are filled in.
    EXPECT_EQ(shop().rows[P::NoAdsAndHints01Sale].priceText->text, "$1.99");
    EXPECT_EQ(shop().rows[P::NoAdsAndHints01Sale].originalPriceText->text, "$3.99");
    EXPECT_EQ(shop().rows[P::HolidayBundle].priceText->text, "$2.99") << "filled, never shown";
    EXPECT_EQ(shop().coinTotalText->text, "345");
    for (SceneObject* badge : shop().forestBackgroundImages) EXPECT_TRUE(badge->activeSelf());
    EXPECT_FALSE(app->scene().adManager->bannerShowing());
    c().AddCoins(5);
    Frame();
    EXPECT_EQ(shop().coinTotalText->text, "350") << "the total follows the wallet";

    Tap(*shop().closeButton);
    EXPECT_FALSE(Shown(&shop()));
    // The badges show while this key is unset. The store was closed first, so that opening it
    // again has to read the new value.
    store().SetInt("background_3_purchased", 1);
    OpenFromHeader();
    for (SceneObject* badge : shop().forestBackgroundImages) EXPECT_FALSE(badge->activeSelf());
}

TEST_F(StorePanelTest, PricesReadADashUntilTheStoreIsUp) {
    // Plain Start does not wait for the kit. The price is still a dash after the half second that
    // OpenFromHeader lets pass.
    Start({{"level", 12}});
    ASSERT_FALSE(kit().IsInitialized());
    OpenFromHeader();
    EXPECT_EQ(shop().rows[P::CoinsPack01].priceText->text, "-");
}

// The same button closes the store in both halves. What differs is the game state beneath it: on
// the main menu the banner stays away, during a level it returns.
TEST_F(StorePanelTest, ClosingDuringPlayBringsTheBannerBackAndFromAMenuDoesNot) {
    StartWithStore();
    ASSERT_EQ(c().gameState, GameState::MainMenu);
    OpenFromHeader();
    Tap(*shop().closeButton);
    EXPECT_FALSE(app->scene().adManager->bannerShowing());

    Tap(*app->scene().mainMenu->playButton);
    Seconds(1.5);
    ASSERT_EQ(c().gameState, GameState::Game);
    OpenFromHeader();
    EXPECT_FALSE(app->scene().adManager->bannerShowing());
    Tap(*shop().closeButton);
    EXPECT_TRUE(app->scene().adManager->bannerShowing());
}

TEST_F(StorePanelTest, EachRowBuysItsProductAndTheListIsRebuiltAfterTheDelivery) {
    // An empty wallet makes the later total equal to the pack's 2500 coins, and an offer begun 10
    // seconds ago puts the sale row at the head of the list.
    StartWithStore({{"coins", 0}, {"remove_ads_limited_purchase_start_date", kNowSeconds - 10}});
    OpenFromHeader();
    TapRow(P::CoinsPack02);
    EXPECT_TRUE(billing().sheetShowing());
    EXPECT_EQ(billing().sheetProduct(), "coins_pack_02");
    WaitForTheStoresAnswer();
    EXPECT_EQ(store().GetInt("coins"), 2500);
    EXPECT_EQ(shop().coinTotalText->text, "2500");

    ASSERT_EQ(shop().shown().front(), P::NoAdsAndHints01Sale);
    TapRow(P::NoAdsAndHints01Sale);
    WaitForTheStoresAnswer();
    EXPECT_TRUE(app->scene().adManager->AdsAreDisabled());
    EXPECT_EQ(store().GetInt("hints"), 8);
    // Once ads are disabled the rows before the common tail are dropped, which leaves the second
    // hints pack first, as in the "no ads" case above.
    EXPECT_EQ(shop().shown().front(), P::HintsPack02) << "every no-ads row went at once";
    TapRow(P::HintsPack02);
    WaitForTheStoresAnswer();
    for (SceneObject* badge : shop().forestBackgroundImages)
        EXPECT_FALSE(badge->activeSelf()) << "the forest background came with the pack";
    EXPECT_TRUE(Shown(&shop())) << "the store stays open";
}

TEST_F(StorePanelTest, TwoQuickTapsOnABuyButtonChargeAndGrantOnce) {
    StartWithStore({{"coins", 0}});
    OpenFromHeader();
    TapRow(P::CoinsPack01);
    // A plain Tap rather than TapRow, so that no scrolling or extra frame comes between the two.
    Tap(RowButton(P::CoinsPack01));
    EXPECT_TRUE(billing().sheetShowing()) << "the second tap lands on the sheet, which ignores it";
    // A second start while the first runs is refused by the store.
    kit().BuyCoinsPack01();
    // Long enough for a second purchase to be answered as well, had one begun: the wallet would
    // then hold 2000, not 1000.
    Seconds(5);
    EXPECT_EQ(store().GetInt("coins"), 1000);
    EXPECT_EQ(c().numCoins, 1000);
}

TEST_F(StorePanelTest, CancelledDeclinedAndPendingPurchasesGrantNothing) {
    for (TestBillingMode mode :
         {TestBillingMode::Cancel, TestBillingMode::Decline, TestBillingMode::Pending}) {
        SCOPED_TRACE(TestBillingModeName(mode));
        // Starting with 10 coins rather than none shows that a refused purchase takes nothing away
        // either.
        StartWithStore({{"coins", 10}});
        billing().mode = mode;
        OpenFromHeader();
        TapRow(P::NoAdsAndHints02);
        EXPECT_TRUE(billing().sheetShowing());
        Seconds(5);
        TapRow(P::CoinsPack01);
        Seconds(5);
        EXPECT_EQ(store().GetInt("coins"), 10);
        EXPECT_FALSE(store().HasKey("no_ads"));
        EXPECT_FALSE(billing().sheetShowing());
        // The no-ads row still leads the list, so the panel has not treated the refused bundle as
        // owned.
        EXPECT_EQ(shop().shown().front(), P::NoAdsExp);
    }
}

// One panel serves both ways in. Opening it from the tab bar hides the close button, so opening it
// from the header afterwards has to show it again.
TEST_F(StorePanelTest, AsATabTheStoreHasNoCloseButtonAndTheTabBarLeadsOut) {
    StartWithStore();
    SceneObject* tabs = app->scene().canvas->Find("TabBar");
    Tap(*tabs->Find("storeTab"));
    ASSERT_TRUE(Shown(&shop()));
    EXPECT_FALSE(Shown(shop().closeButton));
    Tap(*tabs->Find("homeTab"));
    EXPECT_FALSE(Shown(&shop())) << "the tab bar is over the store, not under it";
    OpenFromHeader();
    EXPECT_TRUE(Shown(shop().closeButton));
}

}  // namespace
}  // namespace quorvel
