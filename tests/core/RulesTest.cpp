/*
 * Checks the star and reward arithmetic, then how a wallet pays out a finished level's reward and
 * how advert allowances count within a time window. RewardRules works from its arguments alone,
 * while the wallet saves through the store installed in Platform. A pending reward is stored first
 * and then either collected in parts or settled in one go, and each part is removed as it is paid.
 * AdvertAllowance is handed its store and the current time, so the tests can move the clock
 * freely.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/AdvertAllowance.h"
#include "core/RewardRules.h"
#include "core/StoreKeys.h"
#include "core/Wallet.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"

namespace quorvel {
namespace {

TEST(RewardRulesTest, StarsFollowTheShareOfTheStarTimeLeft) {
    struct Case {
        float elapsed, starTime;
        int stars;
    };
    // Shares of exactly 0.625 and 0.3125 fall to the lower star; the 3 s count-in gives > 1.
    for (const Case& k : {Case{30, 80, 2}, Case{29.9f, 80, 3}, Case{55, 80, 1}, Case{54.9f, 80, 2},
                          Case{-3, 80, 3}, Case{500, 80, 1}, Case{10, 0, 1}})
        EXPECT_EQ(RewardRules::StarsForTime(k.elapsed, k.starTime), k.stars)
            << k.elapsed << " of " << k.starTime;
}

TEST(RewardRulesTest, ReplaysPayOnlyTheBetterStarsAndClaimsMultiplyByTheLevel) {
    EXPECT_EQ(RewardRules::ReplayTrophies(3, 3), 0);
    // The new stars come first and the earlier best second. Going from 1 star to 3 pays only the
    // difference, 50.
    EXPECT_EQ(RewardRules::ReplayTrophies(3, 1), 50);
    EXPECT_EQ(RewardRules::ReplayTrophies(3, 0), 50) << "a level without stars counts as one";
    EXPECT_EQ(RewardRules::ReplayTrophies(1, 3), 0) << "never negative";
    // The multiplier drops from five to three at level 10: 10 coins become 50 at level 9 and 30 at
    // level 10.
    EXPECT_EQ(RewardRules::ClaimAmount(10, 9), 50);
    EXPECT_EQ(RewardRules::ClaimAmount(10, 10), 30);
    EXPECT_EQ(RewardRules::ForLevel(3, true).coins, RewardRules::REPLAY_COINS)
        << "a replay pays the same whatever the difficulty";
}

// The wallet over a store of its own, as the game keeps it.
class WalletTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = KeyValueStore::InMemory();
        Platform::Get().store = store.get();
    }
    // Clears the store pointer from the global Platform while the store still exists.
    void TearDown() override { Platform::Get() = Platform{}; }
    std::unique_ptr<KeyValueStore> store;
    // Constructed before SetUp installs this test's store, so it cannot have loaded anything from
    // it. Restore does that, as the restart below shows.
    Wallet wallet;
};

TEST_F(WalletTest, APendingRewardIsPaidExactlyOnceWhicheverWayItLeaves) {
    wallet.StorePendingReward(20, LevelCompleteGift::Coins40);
    EXPECT_EQ(wallet.CollectPendingCoins(60), 60) << "the claim advert's amount instead";
    EXPECT_EQ(wallet.CollectPendingCoins(60), 0);
    // A coin gift is multiplied by the second argument: 40 times 3 is 120. With the 60 collected
    // above, the wallet holds 180.
    EXPECT_EQ(wallet.CollectPendingGift(LevelCompleteGift::Coins40, 3), 120);
    EXPECT_EQ(wallet.CollectPendingGift(LevelCompleteGift::Coins40, 3), 0);
    const Wallet::Settled later = wallet.SettlePending();
    EXPECT_EQ(later.coins, 0);
    EXPECT_FALSE(later.gift);
    EXPECT_EQ(wallet.coins, 180);
    EXPECT_EQ(store->GetInt(StoreKeys::kCoins), 180);

    // Left unpaid (a kill), the next start pays the plain amounts.
    wallet.StorePendingReward(10, LevelCompleteGift::NormalHint);
    // A second wallet over the same store stands in for the restarted game. Restore brings back
    // the 180 coins, and settling adds the pending 10 and one hint.
    Wallet restarted;
    restarted.Restore();
    const Wallet::Settled settled = restarted.SettlePending();
    EXPECT_EQ(settled.coins, 10);
    EXPECT_EQ(settled.gift, LevelCompleteGift::NormalHint);
    EXPECT_EQ(restarted.coins, 190);
    EXPECT_EQ(restarted.hints, 1);
    EXPECT_EQ(restarted.SettlePending().coins, 0);
    // The keys are removed, not just set to zero, so a later start finds nothing pending.
    EXPECT_FALSE(store->HasKey(StoreKeys::kPendingCoins));
    EXPECT_FALSE(store->HasKey(StoreKeys::kPendingGift));
}

TEST_F(WalletTest, ALevelWithoutAGiftLeavesNoGiftToCollect) {
    wallet.StorePendingReward(10, LevelCompleteGift::Coins25);
    wallet.StorePendingReward(10, std::nullopt);  // the next level overwrote it unpaid
    // Storing a reward without a gift has to erase the earlier gift, or it could still be
    // collected here. The coins are replaced too, so 10 are settled, not 20.
    EXPECT_EQ(wallet.CollectPendingGift(LevelCompleteGift::Coins25, 1), 0);
    EXPECT_EQ(wallet.SettlePending().coins, 10);
}

TEST_F(WalletTest, AllowanceWindowOpensWithTheFirstAdvertAndEndsAfterTwentyHours) {
    const AdvertAllowance claims = AdvertAllowance::Claims();
    EXPECT_FALSE(claims.HasWindow(*store));
    // The first count both opens the window and uses up one advert, so the loop below starts at 1
    // to reach the limit exactly.
    claims.Count(*store, 1000);
    EXPECT_TRUE(claims.HasWindow(*store));
    EXPECT_EQ(claims.SecondsLeft(*store, 1000), AdvertAllowance::WINDOW_SECONDS);
    for (int i = 1; i < claims.limit; ++i) claims.Count(*store, 1000 + i);
    EXPECT_TRUE(claims.Exhausted(*store));
    // The window still holds one second before its full length and ends on the exact second.
    // Expiring also resets the count, so the allowance is no longer exhausted.
    EXPECT_FALSE(claims.ExpireIfOver(*store, 1000 + AdvertAllowance::WINDOW_SECONDS - 1));
    EXPECT_TRUE(claims.ExpireIfOver(*store, 1000 + AdvertAllowance::WINDOW_SECONDS));
    EXPECT_FALSE(claims.Exhausted(*store));
    EXPECT_FALSE(AdvertAllowance::Hints().HasWindow(*store)) << "each kind counts on its own";
}

}  // namespace
}  // namespace quorvel
