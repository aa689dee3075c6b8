/*
 * Drives the store with 400 random actions for each seed, then works out from the billing log what
 * the player should own and compares it with the saved and the live amounts. Taps go only to
 * buttons that are active and in view. The charged events in the log are turned into coins and
 * hints through PurchaseCatalogue, so the expected wallet does not depend on what the game
 * granted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "monetisation/PurchaseCatalogue.h"
#include "monetisation/PurchaseKit.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/services/TestBillingService.h"
#include "presentation/SceneRoot.h"
#include "screens/OfferPanel.h"
#include "screens/StorePanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

using nlohmann::json;

// A player who taps the store, its rows, the test store's sheet and the offers faster than any
// of them answers, in a window where the sheet waits for Buy, Cancel or Decline: every charge
// is granted exactly once and nothing is granted without a charge.
class StoreHammerTest : public HudGame, public testing::WithParamInterface<unsigned> {
  protected:
    std::vector<Button*> Reachable() {
        std::vector<Button*> out;
        for (Button* b : SceneRoot::Get()->GetComponentsInChildren<Button>(false))
            if (b->object().activeInHierarchy() &&
                CanvasView{}.Contains(EventSystem::TapPoint(b->transform())))
                out.push_back(b);
        return out;
    }
    // Reads the log from its beginning on each call, one JSON object to a line, so a later call
    // can return more events than an earlier one.
    std::vector<json> Billing(const char* event) const {
        std::vector<json> out;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            json e = json::parse(line);
            if (e["service"] == "billing" && e["event"] == event) out.push_back(e);
        }
        return out;
    }
};

TEST_P(StoreHammerTest, EveryChargeIsGrantedOnceAndNothingElse) {
    std::mt19937 rng(GetParam());
    Start({{"level", 12}, {"coins", 100}, {"limited_purchase_start_date", 1000}});
    PurchaseKit& kit = *app->scene().purchaseKit;
    TestBillingService& billing = *app->scene().billing;
    billing.autoAnswer = false;
    StorePanel& store = *app->scene().store;
    Seconds(1);
    ASSERT_TRUE(kit.IsInitialized());

    // The rows, the sheet's answers, the store's ways in and out, the offers: tapped at random.
    const std::vector<std::string> wanted = {"storeButton",  "closeButton",   "buyButton",
                                             "cancelButton", "declineButton", "storeTab",
                                             "homeTab",      "purchaseButton"};
    for (int action = 0; action < 400; ++action) {
        std::vector<Button*> targets;
        for (Button* b : Reachable()) {
            const std::string& name = b->object().name;
            bool row = false;
            // Store rows are recognised by their button, the rest by object name. Other buttons
            // are left out, so the run stays around the store and the offers.
            for (const StorePanel::Row& r : store.rows) row |= r.button == b;
            for (const std::string& w : wanted) row |= name == w;
            if (row) targets.push_back(b);
        }
        // Of 100 draws, 0 to 7 open an offer (3 the milestone offer, 4 the hints pack), 8 to 74
        // tap a target and 8 to 24 tap it twice. The others, or a tap with no target, let time
        // pass.
        const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
        if (pick < 8) {
            c().navigator.Open(pick % 2 ? ScreenId::MilestoneOffer : ScreenId::HintsPackOffer);
            Frame();
        } else if (pick < 75 && !targets.empty()) {
            // The distribution includes both ends, hence size() - 1. The check for an empty list
            // above keeps that from wrapping round.
            Button* b = targets[std::uniform_int_distribution<size_t>(0, targets.size() - 1)(rng)];
            Tap(*b);
            if (pick < 25) Tap(*b);
        } else {
            Seconds(std::uniform_real_distribution<double>(0.02, 0.6)(rng));
        }
        // A fatal assertion inside a helper returns only from that helper, so the loop has to stop
        // itself.
        if (HasFatalFailure()) return;
    }
    // Let whatever is on the sheet go.
    if (billing.sheetShowing()) {
        // With automatic answers off, a sheet left by the last action would stay open and its
        // purchase unfinished while the totals are compared.
        Seconds(1);
        billing.CancelButtonPressed();
    }
    Seconds(1);

    // These start from the keys given to Start: 100 coins, and no entry for either kind of hint.
    int coins = 100, hints = 0, rockets = 0;
    std::map<std::string, int> charged;
    for (const json& e : Billing("charged")) {
        const ProductGrant* g = PurchaseCatalogue::Find(e["productId"]);
        ASSERT_NE(g, nullptr);
        // Counted before the test below: the first charge makes 1 and is added, a second makes 2
        // and is skipped if the product is not consumable.
        ++charged[g->id];
        // A non-consumable is charged once: afterwards the store hands it over again.
        if (g->type == ProductType::NonConsumable && charged[g->id] > 1) continue;
        coins += g->coins;
        hints += g->hints;
        rockets += g->rocketHints;
    }
    for (const auto& [id, n] : charged) {
        if (PurchaseCatalogue::IsGrantOnce(id)) {
            EXPECT_EQ(n, 1) << id << " charged twice";
        }
    }
    // The local variable store, the panel, hides the fixture's store(), the saved keys, so this->
    // is needed to reach it.
    EXPECT_EQ(this->store().GetInt("coins"), coins);
    EXPECT_EQ(this->store().GetInt("hints"), hints);
    EXPECT_EQ(this->store().GetInt("rocket_hints"), rockets);
    EXPECT_EQ(c().numCoins, coins);
    EXPECT_TRUE(billing.account().pending().empty()) << "every charge confirmed";
    EXPECT_EQ(Billing("charged").size(), Billing("confirmed").size());
    std::cout << "[ store hammer " << GetParam() << " ] " << Billing("charged").size()
              << " charges, " << Billing("purchaseFailed").size() << " refusals\n";
}

// The seeds are fixed so that a failure can be run again, though the standard distributions may
// draw differently under another standard library.
INSTANTIATE_TEST_SUITE_P(Seeds, StoreHammerTest, testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace quorvel
