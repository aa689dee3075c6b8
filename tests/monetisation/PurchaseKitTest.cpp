/*
 * Drives the purchase kit inside a started game and checks what a delivery does to the saved
 * wallet, the entitlement flags, the log and the validator. Tests bring the game up, usually with
 * StartWithStore, and then push purchases in one of two ways. Deliver hands a product straight to
 * ProcessPurchase and has its result on return, while the Buy calls go through the test billing
 * service and need Seconds to move time on until the store answers. Results are mostly read back
 * from the key-value store. The captured log builds up during a test, so a check on a line depends
 * on when the log was last cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/StoreKeys.h"
#include "monetisation/AdManager.h"
#include "monetisation/PurchaseCatalogue.h"
#include "monetisation/PurchaseKit.h"
#include "platform/Log.h"
#include "platform/services/TestBillingService.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// Answers each validation when the test says, with the status it says.
struct FakeValidation : IPurchaseValidation {
    // One request as the kit made it. The callback is kept so that the test can answer later, or
    // leave the request open to see what the kit does without an answer.
    struct Call {
        DeliveredPurchase purchase;
        GameplayInfo info;
        std::function<void(ValidationStatus)> done;
    };
    std::vector<Call> calls;
    // Returns without calling done, so whatever the kit has granted by then can't have waited for
    // the validator.
    void ValidateAndTrack(const DeliveredPurchase& purchase, const GameplayInfo& info,
                          std::function<void(ValidationStatus)> done) override {
        calls.push_back({purchase, info, std::move(done)});
    }
};

// The kit in the whole game, its billing the local test store.
class PurchaseKitTest : public HudGame {
  protected:
    // Steps at most 120 frames until billing is ready. The bound turns a store that never comes up
    // into a failed assertion instead of an endless loop.
    void StartWithStore(const std::vector<std::pair<std::string, int>>& keys = {{"level", 12}}) {
        Start(keys);
        for (int i = 0; i < 120 && !kit().IsInitialized(); ++i) Frame();
        ASSERT_TRUE(kit().IsInitialized());
        // Drops the start-up lines, so that Logged matches what the test itself causes.
        Log::ClearCaptured();
    }
    PurchaseKit& kit() { return *app->scene().purchaseKit; }
    TestBillingService& billing() { return *app->scene().billing; }
    // A delivery straight from the store, as after a purchase.
    ProcessingResult Deliver(const std::string& id, const std::string& transaction,
                             bool restored = false) {
        // The product type is derived from the catalogue's grant-once answer, so a test passes
        // just an id and the type can't disagree with that rule. For a consumable the transaction
        // id tells a repeat from a new purchase, which is why the test chooses it.
        BillingProduct p;
        p.definition = {id, PurchaseCatalogue::IsGrantOnce(id) ? ProductType::NonConsumable
                                                               : ProductType::Consumable};
        p.transactionId = transaction;
        p.receipt = "{}";
        p.restored = restored;
        return kit().ProcessPurchase(p);
    }
    // The four saved balances as one value, so that a single comparison also catches a grant that
    // went to the wrong balance. The brace lists in the table below rely on the order coins,
    // hints, arrows, rockets.
    struct Wallet {
        int coins, hints, arrows, rockets;
        bool operator==(const Wallet&) const = default;
    };
    Wallet Held() {
        return {store().GetInt("coins"), store().GetInt("hints"), store().GetInt("arrows_hints"),
                store().GetInt("rocket_hints")};
    }
    // Finds the text anywhere since the last ClearCaptured, so a line from an earlier step of the
    // same test still counts.
    static bool Logged(const std::string& line) {
        return Log::Captured().find(line) != std::string::npos;
    }
};

// Each row goes through three deliveries: T1 grants, T2 grants again or just restores, and T2
// repeated must change nothing.
TEST_F(PurchaseKitTest, EveryProductGrantsItsRowOnceAndGrantOnceProductsOnlyRestoreAfter) {
    // gain is what one grant adds to the wallet, the booleans are entitlements saved as 1, and
    // flag names an extra key that must become 1, or is null when there is none to check.
    struct Row {
        const char* id;
        Wallet gain;
        bool noAds, background3, holiday;
        const char* flag;
    } rows[] = {
        {"no_ads", {0, 0, 0, 0}, true, false, false, nullptr},
        {"no_ads_exp", {0, 0, 0, 0}, true, false, false, nullptr},
        {"no_ads_and_hints_01", {0, 8, 0, 0}, true, false, false, nullptr},
        {"no_ads_and_hints_01_exp", {0, 8, 0, 0}, true, false, false, nullptr},
        {"no_ads_and_hints_01_sale",
         {0, 8, 0, 0},
         true,
         false,
         false,
         "no_ads_and_hints_01_sale_purchased"},
        {"no_ads_and_hints_02", {1000, 5, 5, 5}, true, false, false, nullptr},
        {"coins_pack_01", {1000, 0, 0, 0}, false, false, false, nullptr},
        {"coins_pack_02", {2500, 0, 0, 0}, false, false, false, nullptr},
        {"coins_pack_03", {10000, 0, 0, 0}, false, false, false, nullptr},
        {"quorvel_hints_pack_01", {500, 3, 0, 0}, false, true, false, "hints_pack_01_purchased"},
        {"quorvel_hints_pack_02", {1000, 5, 0, 0}, false, true, false, nullptr},
        {"quorvel_hints_pack_03", {2000, 3, 3, 3}, false, true, false, nullptr},
        {"quorvel_hints_pack_03_sale", {2000, 3, 3, 3}, false, false, false, nullptr},
        {"quorvel_holiday_bundle_2",
         {1000, 5, 0, 0},
         false,
         false,
         true,
         "holiday_bundle_purchased"},
    };
    // Ties the table to the catalogue by count: a product added there without a row here stops the
    // test before any row runs.
    ASSERT_EQ(std::size(rows), PurchaseCatalogue::Products().size());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // Starting balances above zero show that a grant adds to the wallet instead of setting it.
        // For quorvel_hints_pack_01, 100 coins and 1 hint must become 600 coins and 4 hints.
        StartWithStore({{"level", 12}, {"coins", 100}, {"hints", 1}});
        const Wallet before = Held();
        EXPECT_EQ(Deliver(r.id, "T1"), ProcessingResult::Complete);
        const Wallet once{before.coins + r.gain.coins, before.hints + r.gain.hints,
                          before.arrows + r.gain.arrows, before.rockets + r.gain.rockets};
        EXPECT_EQ(Held(), once);
        EXPECT_EQ(c().numCoins, once.coins) << "the wallet on screen is the stored one";
        // Comparing two booleans checks both directions: a row without noAds fails if the flag was
        // set by mistake. The ad manager must agree with the save straight after the delivery,
        // with no restart between.
        EXPECT_EQ(store().GetInt("no_ads") == 1, r.noAds);
        EXPECT_EQ(app->scene().adManager->AdsAreDisabled(), r.noAds);
        EXPECT_EQ(store().GetInt("background_3_purchased") == 1, r.background3);
        for (const char* key :
             {"background_9_purchased", "background_10_purchased", "background_11_purchased",
              "level_pack_unlocked_christmas_word_puzzles_1",
              "level_pack_unlocked_christmas_word_puzzles_2",
              "level_pack_unlocked_christmas_word_puzzles_3"})
            EXPECT_EQ(store().GetInt(key) == 1, r.holiday) << key;
        if (r.flag) {
            EXPECT_EQ(store().GetInt(r.flag), 1);
        }
        // Grant-once products are those that remove ads or carry the holiday content. background3
        // is left out on purpose: the hint packs unlock a lasting background but can still be
        // bought again.
        const bool grantOnce = r.noAds || r.holiday;
        EXPECT_EQ(PurchaseKit::IsGrantOnceProduct(r.id), grantOnce);
        // The saved mark is how a later delivery can tell that the goods were already handed out,
        // so a consumable must not leave one.
        EXPECT_EQ(store().HasKey(StoreKeys::PurchaseGranted(r.id)), grantOnce);

        // Delivered again under another transaction: a store re-delivery of a non-consumable,
        // a second purchase of a consumable.
        EXPECT_EQ(Deliver(r.id, "T2"), ProcessingResult::Complete);
        if (grantOnce) {
            EXPECT_EQ(Held(), once) << "a re-delivery only restores the entitlement";
        } else {
            // A second purchase pays in full. With coins_pack_02 the balance goes from 100 to 2600
            // and then to 5100.
            EXPECT_EQ(Held().coins, once.coins + r.gain.coins);
            EXPECT_EQ(Held().hints, once.hints + r.gain.hints);
        }
        // The same transaction again (a kill before the store heard "complete"): nothing.
        const Wallet now = Held();
        // A consumable has no grant mark, so here the transaction id has to separate a repeat from
        // a third purchase.
        Deliver(r.id, "T2");
        EXPECT_EQ(Held(), now);
    }
}

TEST_F(PurchaseKitTest, ARestoredEntitlementComesBackAfterTheSaveLostIt) {
    StartWithStore();
    Deliver("quorvel_holiday_bundle_2", "T1");
    Deliver("no_ads", "T2");
    // The flags go (a damaged save), the grant-once marks stay: a re-delivery restores them.
    for (const char* key : {"no_ads", "background_10_purchased", "holiday_bundle_purchased"})
        store().DeleteKey(key);
    // Taken after the first deliveries, so it already holds the bundle's 1000 coins and 5 hints.
    // Equality at the end means that the restore paid nothing on top.
    const Wallet before = Held();
    // Both deliveries reuse their earlier transaction ids. The check that stops a repeated
    // transaction from paying twice must therefore not stop the lost flags from being written
    // again.
    Deliver("quorvel_holiday_bundle_2", "T1", true);
    Deliver("no_ads", "T2", true);
    EXPECT_EQ(store().GetInt("no_ads"), 1);
    EXPECT_EQ(store().GetInt("background_10_purchased"), 1);
    EXPECT_EQ(store().GetInt("holiday_bundle_purchased"), 1);
    EXPECT_EQ(Held(), before);
}

TEST_F(PurchaseKitTest, AnIdOutsideTheCatalogueIsConfirmedButNeitherGrantedNorValidated) {
    StartWithStore();
    FakeValidation validation;
    kit().validation = &validation;
    const Wallet before = Held();
    // Differs from a catalogue id by case alone. Complete is still the right answer, because a
    // delivery that is not confirmed would stay open at the store.
    EXPECT_EQ(Deliver("No_Ads", "T1"), ProcessingResult::Complete) << "ids match exactly";
    EXPECT_EQ(Deliver("gems_pack_01", "T2"), ProcessingResult::Complete);
    EXPECT_EQ(Held(), before);
    EXPECT_FALSE(store().HasKey("no_ads"));
    EXPECT_TRUE(validation.calls.empty());
    // The kit holds a plain pointer and outlives this local fake, so the pointer is cleared before
    // the fake is destroyed.
    kit().validation = nullptr;
}

// The first part sends four kinds of delivery through the kit and leaves the requests unanswered;
// the second calls the validation step directly and answers it with different statuses.
TEST_F(PurchaseKitTest, EveryDeliveryGoesToValidationWhichNeverChangesTheGrant) {
    StartWithStore({{"level", 12}, {"coins", 0}});
    FakeValidation validation;
    kit().validation = &validation;
    Deliver("coins_pack_01", "T1");
    Deliver("no_ads", "T2");
    Deliver("no_ads", "T3", true);
    // A restored consumable that arrives while the restore flag is set is validated but not
    // granted. The balance below must show the 1000 coins of T1 without the 2500 of this pack.
    kit().isRestoringPurchases = true;
    Deliver("coins_pack_02", "T4", true);
    kit().isRestoringPurchases = false;
    ASSERT_EQ(validation.calls.size(), 4u);
    EXPECT_EQ(validation.calls[0].purchase.productId, "coins_pack_01");
    EXPECT_EQ(validation.calls[0].purchase.transactionId, "T1");
    EXPECT_EQ(validation.calls[0].info.purchaseLocation, "iapshop");
    EXPECT_TRUE(validation.calls[2].purchase.restored);
    EXPECT_EQ(store().GetInt("coins"), 1000) << "granted before any answer";

    std::vector<bool> results;
    // The kit reduces a status to one boolean: Passed gives true, Failed and Error give false.
    // Calls are cleared in each round so that index 0 is the current request.
    for (ValidationStatus status :
         {ValidationStatus::Failed, ValidationStatus::Error, ValidationStatus::Passed}) {
        validation.calls.clear();
        BillingProduct p;
        p.definition = {"coins_pack_01", ProductType::Consumable};
        // Called directly instead of through ProcessPurchase, so these rounds grant nothing and
        // the balance still reads 1000 afterwards.
        kit().ValidateAndTrackPurchase(p, [&](bool passed) { results.push_back(passed); });
        ASSERT_EQ(validation.calls.size(), 1u);
        validation.calls[0].done(status);
    }
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(Logged("IAP receipt verifications fails: Failed"));
    EXPECT_TRUE(Logged("Purchased successfully, validation status: OK"));
    EXPECT_EQ(store().GetInt("coins"), 1000);

    // Detaches the fake and also sets up the last case: without a validator the callback must
    // still run, before the call returns, and with false.
    kit().validation = nullptr;
    std::vector<bool> skipped;
    BillingProduct p;
    p.definition = {"coins_pack_01", ProductType::Consumable};
    kit().ValidateAndTrackPurchase(p, [&](bool passed) { skipped.push_back(passed); });
    EXPECT_EQ(skipped, std::vector<bool>{false}) << "no validator: Skipped, not Passed";
}

TEST_F(PurchaseKitTest, GameplayInfoNamesWhatEachProductGives) {
    using Items = std::vector<GameplayItem>;
    // Turns a list into one string to compare. An item hints of type normal with amount 8 becomes
    // "hints:normalx8 ", and one without a type drops the colon, as in "NoAdsx1 ". The space after
    // each item is part of the expected text. A missing list reads "absent", which keeps it apart
    // from a list that is there but empty.
    auto names = [](const std::optional<Items>& items) {
        std::string s;
        if (!items) return std::string("absent");
        for (const GameplayItem& i : *items)
            s += i.name + (i.type.empty() ? "" : ":" + i.type) + "x" + std::to_string(i.amount) +
                 " ";
        return s;
    };
    // The order inside a string counts too, with hints ahead of coins. The last row is an id
    // outside the catalogue, for which both lists are absent and the location falls back to
    // "shop".
    struct Case {
        const char* id;
        const char* items;
        const char* currencies;
        const char* location;
    } cases[] = {
        {"no_ads_exp", "NoAdsx1 ", "", "ingame"},
        {"no_ads_and_hints_01_sale", "NoAdsx1 ", "hints:normalx8 ", "specialpopup"},
        {"no_ads_and_hints_02", "NoAdsx1 ",
         "hints:normalx5 hints:arrowsx5 hints:rocketx5 coins:normalx1000 ", "iapshop"},
        {"coins_pack_02", "", "coins:normalx2500 ", "iapshop"},
        {"quorvel_hints_pack_03_sale", "NoAdsx1 ",
         "hints:normalx3 hints:arrowsx3 hints:rocketx3 coins:normalx2000 ", "specialpopup"},
        {"quorvel_holiday_bundle_2", "NoAdsx1 ", "hints:normalx5 coins:normalx1000 ",
         "specialpopup"},
        {"something_else", "absent", "absent", "shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GameplayInfo info = PurchaseKit::GetGameplayInfoForProduct(c.id);
        EXPECT_EQ(names(info.receivedItems), c.items);
        EXPECT_EQ(names(info.receivedCurrencies), c.currencies);
        EXPECT_EQ(info.purchaseLocation, c.location);
    }
}

TEST_F(PurchaseKitTest, BuyingBeforeTheStoreIsUpOrWithoutItOnlyLogs) {
    // Plain Start doesn't wait for billing, so the kit is still uninitialised and the calls below
    // meet it in that state.
    Start({{"level", 12}});
    ASSERT_FALSE(kit().IsInitialized());
    EXPECT_EQ(kit().getPriceStringForItem("coins_pack_01"), "-");
    kit().BuyCoinsPack01();
    EXPECT_TRUE(Logged("BuyProductID FAIL. Not initialized."));
    kit().RestorePurchases();
    EXPECT_TRUE(Logged("RestorePurchases FAIL. Not initialized."));
    // A refused restore must not leave this flag on, since consumables that arrive while it is set
    // are held back.
    EXPECT_FALSE(kit().isRestoringPurchases);

    // Set while the store is still starting, so that the answer which arrives within the next
    // second is a failure.
    billing().mode = TestBillingMode::Unavailable;
    Seconds(1);
    EXPECT_FALSE(kit().IsInitialized());
    EXPECT_TRUE(
        Logged("OnInitializeFailed InitializationFailureReason: PurchasingUnavailable, message: "));
}

TEST_F(PurchaseKitTest, PurchasesThroughTheStoreLogTheirWay) {
    StartWithStore({{"level", 12}, {"coins", 0}});
    EXPECT_EQ(kit().getPriceStringForItem("coins_pack_03"), "$4.99");
    kit().BuyProductID("gems_pack_01");
    EXPECT_TRUE(
        Logged("BuyProductID: FAIL. Not purchasing product, either is not found or is not "
               "available for purchase"));
    kit().BuyCoinsPack01();
    EXPECT_TRUE(Logged("Purchasing product asychronously: 'coins_pack_01'"));
    // No time passes between the two calls, so the first purchase is still pending and the second
    // is refused at once instead of being queued. The balance below is therefore 1000 and not
    // 3500.
    kit().BuyCoinsPack02();  // while the first is on the sheet
    EXPECT_TRUE(
        Logged("OnPurchaseFailed: FAIL. Product: 'coins_pack_02', PurchaseFailureReason: "
               "ExistingPurchasePending"));
    // The extra 0.2 seconds take the clock clearly past the moment when the store's automatic
    // answer falls due.
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.2);
    EXPECT_EQ(store().GetInt("coins"), 1000);

    // The mode is changed before buying, so the next answer follows it. The log needs no clearing
    // between these cases because each looks for a different failure reason.
    billing().mode = TestBillingMode::Cancel;
    kit().BuyCoinsPack01();
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.2);
    EXPECT_TRUE(Logged("PurchaseFailureReason: UserCancelled"));
    billing().mode = TestBillingMode::Decline;
    kit().BuyCoinsPack01();
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.2);
    EXPECT_TRUE(Logged("PurchaseFailureReason: PaymentDeclined"));
    EXPECT_EQ(store().GetInt("coins"), 1000) << "nothing for a failed purchase";
}

TEST_F(PurchaseKitTest, RestoreRunsOnlyOnApplePlatformsAndGrantsNoConsumable) {
    StartWithStore({{"level", 12}, {"coins", 0}});
    kit().RestorePurchases();
    EXPECT_TRUE(Logged("RestorePurchases FAIL. Not supported on this platform. Current = android"));
    EXPECT_FALSE(kit().isRestoringPurchases);

    // Bought on this account; the save then lost everything but the grant marks.
    kit().BuyNoAdsAndHints02();
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.2);
    ASSERT_EQ(store().GetInt("coins"), 1000);
    // Removing just this flag leaves the grant mark and the wallet in place. The restore has to
    // bring the flag back without paying the pack's 1000 coins a second time.
    store().DeleteKey("no_ads");
    // The platform text reported by billing decides whether a restore may run: "android" was
    // refused above, "iphone" is let through.
    billing().platform = "iphone";
    Log::ClearCaptured();
    kit().RestorePurchases();
    EXPECT_TRUE(Logged("RestorePurchases started ..."));
    EXPECT_TRUE(kit().isRestoringPurchases);
    Deliver("coins_pack_01", "T9", true);  // a consumable turning up meanwhile
    // Lets the restore run to its end, which clears the flag and brings up the panel checked
    // below.
    Seconds(TestBillingService::kRestoreSeconds + 0.2);
    EXPECT_TRUE(
        Logged("RestorePurchases continuing: True. If no further messages, no purchases "
               "available to restore."));
    EXPECT_FALSE(kit().isRestoringPurchases);
    EXPECT_EQ(store().GetInt("no_ads"), 1);
    EXPECT_EQ(store().GetInt("coins"), 1000) << "no coins again, none for the consumable";
    EXPECT_TRUE(Shown(kit().restorePurchasesPanel));

    // A purchase started during a restore ends it: what comes next is granted.
    kit().RestorePurchases();
    kit().BuyCoinsPack01();
    EXPECT_FALSE(kit().isRestoringPurchases);
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.2);
    EXPECT_EQ(store().GetInt("coins"), 2000);
}

}  // namespace
}  // namespace quorvel
