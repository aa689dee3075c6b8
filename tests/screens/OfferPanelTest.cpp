/*
 * Follows the timed and milestone purchase offers from the level load that opens them to the
 * purchase, cancellation or timeout that ends them. A test starts the game, waits for the test
 * store to come up, and then loads a chosen level through the normal state change. The offers keep
 * their start times in the store and count down from there, so tests move a window by writing an
 * earlier start. Purchases are answered by the test billing service after a fixed delay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetisation/AdManager.h"
#include "monetisation/PurchaseKit.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/services/TestBillingService.h"
#include "screens/OfferPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// The purchase offers in the whole game, opened by level loads and bought through the local
// test store.
class OfferPanelTest : public HudGame {
  protected:
    // Starts on the menu, waits for the store, then loads word-puzzle level n as play would.
    void LoadLevelWithStore(int n, std::vector<std::pair<std::string, int>> keys = {}) {
        // Stored progress stays at level 12 whichever level is loaded; n is set on the level set
        // after the start.
        keys.emplace_back("level", 12);
        Start(keys);
        // The wait is capped at 120 frames, so a store that never comes up fails the assertion
        // below instead of hanging the run.
        for (int i = 0; i < 120 && !kit().IsInitialized(); ++i) Frame();
        ASSERT_TRUE(kit().IsInitialized());
        c().curLevelSet->levelNum = n;
        c().curLevelType = LevelType::Normal;
        // Goes through the game state rather than opening a panel, because the level load is what
        // decides whether an offer appears.
        c().ChangeGameState(GameState::LoadLevel);
        Seconds(1);
    }
    PurchaseKit& kit() { return *app->scene().purchaseKit; }
    // Null when the canvas has no object of that name. The three accessors below dereference the
    // result unchecked, so use them only after a start.
    OfferPanel* Offer(const char* name) {
        SceneObject* o = app->scene().canvas->Find(name);
        return o ? o->GetComponent<OfferPanel>() : nullptr;
    }
    OfferPanel& limited() { return *Offer("LimitedOfferPanel"); }
    OfferPanel& removeAds() { return *Offer("RemoveAdsLimitedOfferPanel"); }
    OfferPanel& milestone() { return *Offer("LevelMilestoneLimitedOfferPanel"); }
    // Taps buy, expects the store's sheet, then waits just past the moment it answers by itself.
    // Whether that answer is a purchase or a cancellation depends on the billing mode, so callers
    // check the outcome.
    void BuyFrom(OfferPanel& offer) {
        Tap(*offer.purchaseButton);
        EXPECT_TRUE(app->scene().billing->sheetShowing());
        Seconds(TestBillingService::kAutoAnswerSeconds + 0.2);
    }
    static constexpr int kNowSeconds = static_cast<int>(kNow);
};

// 545 seconds is 9 * 60 + 5, so both parts need a leading zero; 600 must roll over to a full ten
// minutes.
TEST(OfferCountdown, ReadsMinutesAndSecondsInTwoDigits) {
    EXPECT_EQ(OfferPanel::CountdownText(545), "Ends in 09:05");
    EXPECT_EQ(OfferPanel::CountdownText(61), "Ends in 01:01");
    EXPECT_EQ(OfferPanel::CountdownText(600), "Ends in 10:00");
    EXPECT_EQ(OfferPanel::CountdownText(1), "Ends in 00:01");
}

TEST_F(OfferPanelTest, EachOfferOpensAtItsLevelAndATimedOneOnlyOnce) {
    // The levels next to an opening one, such as 6, 50 and 52, make sure an offer opens on the
    // exact level and not from it onwards.
    struct Case {
        int level;
        const char* opens;  // null: none
    } cases[] = {
        {5, "LimitedOfferPanel"},
        {8, "RemoveAdsLimitedOfferPanel"},
        {51, "LevelMilestoneLimitedOfferPanel"},
        {101, "LevelMilestoneLimitedOfferPanel"},
        {6, nullptr},
        {50, nullptr},
        {52, nullptr},
    };
    const char* offers[] = {"LimitedOfferPanel", "RemoveAdsLimitedOfferPanel",
                            "LevelMilestoneLimitedOfferPanel"};
    // Every case starts the game anew, so a window opened by one can't hold back the next. All
    // three offers are checked each time, which also catches a second one opening. A null name is
    // tested before the comparison, as a string can't be compared with null.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        LoadLevelWithStore(k.level);
        for (const char* name : offers)
            EXPECT_EQ(Shown(Offer(name)), k.opens && std::string(name) == k.opens) << name;
    }
    // A timed offer starts its window when it opens, and does not open again.
    LoadLevelWithStore(5);
    // The stamp equals kNow although a second has been played, so simulated frames don't move the
    // clock the offers read.
    EXPECT_EQ(store().GetInt("limited_purchase_start_date"), kNowSeconds);
    Tap(*limited().closeButton);
    EXPECT_FALSE(Shown(&limited()));
    // Loads the same level again in the same run; the start time already stored is what keeps the
    // offer closed.
    c().ChangeGameState(GameState::LoadLevel);
    Seconds(1);
    EXPECT_FALSE(Shown(&limited()));
    // Owning what it sells keeps the remove-ads offer away.
    LoadLevelWithStore(8, {{"no_ads", 1}});
    EXPECT_FALSE(Shown(&removeAds()));
}

TEST_F(OfferPanelTest, TheTimedOffersCountDownAndCloseWhenTheirWindowEnds) {
    // The windows last 600 seconds. With 539 gone, 61 remain, shown as 01:01; with 55 gone, 545
    // remain, shown as 09:05.
    LoadLevelWithStore(12, {{"limited_purchase_start_date", kNowSeconds - 539},
                            {"remove_ads_limited_purchase_start_date", kNowSeconds - 55}});
    c().navigator.Open(ScreenId::HintsPackOffer);
    c().navigator.Open(ScreenId::RemoveAdsOffer);
    Frame();
    EXPECT_EQ(limited().countDownText->text, "Ends in 01:01");
    EXPECT_EQ(removeAds().countDownText->text, "Ends in 09:05");
    EXPECT_EQ(limited().priceText->text, "$0.99");
    EXPECT_EQ(removeAds().priceText->text, "$1.99");
    EXPECT_EQ(removeAds().crossedOutPriceText->text, "$3.99");

    // Moving the start back to 600 seconds ago leaves exactly 0. One frame must be enough to close
    // this offer, while the other, on its own key, stays open.
    store().SetInt("limited_purchase_start_date", kNowSeconds - 600);
    Frame();
    EXPECT_FALSE(Shown(&limited())) << "at 0 the offer goes";
    EXPECT_TRUE(Shown(&removeAds()));
}

TEST_F(OfferPanelTest, PricesKeepTheLayoutsTextUntilTheStoreIsUp) {
    Start({{"level", 12}});
    // Confirms the store is still coming up; otherwise the placeholder texts below would already
    // have been replaced.
    ASSERT_FALSE(kit().IsInitialized());
    c().navigator.Open(ScreenId::MilestoneOffer);
    Frame();
    EXPECT_EQ(milestone().priceText->text, "BUY");
    EXPECT_EQ(milestone().crossedOutPriceText->text, "-");
    for (int i = 0; i < 120 && !kit().IsInitialized(); ++i) Frame();
    // One more frame lets the open panel notice that the store is ready and fill in its prices
    // without being reopened.
    Frame();
    EXPECT_EQ(milestone().priceText->text, "$1.99") << "filled once the store answers";
    EXPECT_EQ(milestone().crossedOutPriceText->text, "$3.99");
}

TEST_F(OfferPanelTest, BuyingFromAnOfferGrantsItAndClosesIt) {
    // The hints pack offer at level 5: the purchase ends its clock and its header button.
    LoadLevelWithStore(5, {{"coins", 0}});
    ASSERT_TRUE(Shown(&limited()));
    BuyFrom(limited());
    EXPECT_FALSE(Shown(&limited()));
    EXPECT_EQ(store().GetInt("coins"), 500);
    EXPECT_EQ(store().GetInt("hints_pack_01_purchased"), 1);
    EXPECT_EQ(c().GetLimitedOfferTimeRemaining(), 0);
    // The header button is checked only after another frame, which gives the header the chance to
    // see that no time remains.
    Frame();
    EXPECT_FALSE(Shown(header().limitedOfferButton));

    // The no-ads sale at level 8: adverts and the header's remove-ads button go.
    LoadLevelWithStore(8);
    ASSERT_TRUE(Shown(&removeAds()));
    BuyFrom(removeAds());
    EXPECT_FALSE(Shown(&removeAds()));
    EXPECT_TRUE(app->scene().adManager->AdsAreDisabled());
    EXPECT_EQ(store().GetInt("no_ads_and_hints_01_sale_purchased"), 1);
    EXPECT_FALSE(Shown(header().removeAdsButton));
    EXPECT_FALSE(app->scene().adManager->bannerShowing());

    // The milestone sale at level 51: no background with the sale.
    LoadLevelWithStore(51, {{"coins", 0}});
    ASSERT_TRUE(Shown(&milestone()));
    BuyFrom(milestone());
    EXPECT_FALSE(Shown(&milestone()));
    EXPECT_EQ(store().GetInt("coins"), 2000);
    EXPECT_EQ(store().GetInt("rocket_hints"), 3);
    EXPECT_FALSE(store().HasKey("background_3_purchased"));
}

TEST_F(OfferPanelTest, ACancelledPurchaseLeavesTheOfferOpen) {
    LoadLevelWithStore(5, {{"coins", 0}});
    // Set after the start, since the billing service belongs to the running scene, and before the
    // purchase that it has to answer.
    app->scene().billing->mode = TestBillingMode::Cancel;
    BuyFrom(limited());
    EXPECT_TRUE(Shown(&limited()));
    EXPECT_EQ(store().GetInt("coins"), 0);
}

TEST_F(OfferPanelTest, TheRestoreNoticePopsInAndItsOkayButtonClosesIt) {
    LoadLevelWithStore(12);
    SceneObject* notice = kit().restorePurchasesPanel;
    SceneObject* card = notice->Find("dialogBackImage");
    // Activating the notice starts its growth, so the scale is sampled on the first frame, after
    // 0.3 seconds and again after 0.6, when it must have settled at exactly 1.
    notice->SetActive(true);
    Frame();
    EXPECT_LT(card->transform.localScale.x, 0.5f) << "grows from nothing";
    Seconds(0.3);
    EXPECT_GT(card->transform.localScale.x, 0.9f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(card->transform.localScale.x, 1.0f);
    Tap(*card->Find("okayButton"));
    EXPECT_FALSE(Shown(notice));
}

}  // namespace
}  // namespace quorvel
