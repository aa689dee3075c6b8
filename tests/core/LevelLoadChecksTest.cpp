/*
 * Feeds hand-built levels, wallet amounts and stored flags to the static checks in
 * LevelLoadChecks, and pins which offer, tutorial, button or prompt comes out. Each test starts
 * with an empty in-memory store, so the first expectations show what the level alone decides. Keys
 * are then written one at a time to show stored state changing the answer. They stay set until the
 * test ends, so the order of the expectations matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/LevelLoadChecks.h"
#include "core/StoreKeys.h"
#include "platform/KeyValueStore.h"

namespace quorvel {
namespace {

using Checks = LevelLoadChecks;
using Level = LevelLoadChecks::Level;

// Builds a word puzzle level, a normal one unless told otherwise. Levels of other sets are spelled
// out in full where they are needed.
Level Words(int n, LevelType type = LevelType::Normal) {
    return {LevelSetName::WordPuzzles, type, n};
}

class LevelLoadChecksTest : public ::testing::Test {
  protected:
    std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
};

TEST_F(LevelLoadChecksTest, OffersOpenAtTheirLevelsOncePerInstall) {
    struct Case {
        Level level;
        Checks::Offer offer;
    };
    // The store is still empty here, so only set, type and number decide. The milestone rows come
    // in pairs around the boundary: 50 gives nothing and 51 does, likewise 100 and 101. Level 5
    // loses its offer as a replay or in another set.
    for (const Case& k :
         {Case{Words(5), Checks::Offer::HintsPack}, Case{Words(8), Checks::Offer::RemoveAds},
          Case{Words(51), Checks::Offer::Milestone}, Case{Words(101), Checks::Offer::Milestone},
          Case{Words(50), Checks::Offer::None}, Case{Words(100), Checks::Offer::None},
          Case{Words(11), Checks::Offer::None},
          Case{Words(5, LevelType::Replay), Checks::Offer::None},
          Case{{LevelSetName::EmojiPuzzles, LevelType::Normal, 5}, Checks::Offer::None}})
        EXPECT_EQ(Checks::OfferFor(k.level, *store), k.offer) << k.level.levelNum;

    store->SetInt(StoreKeys::kLimitedOfferStart, 100);  // the clock started at the first visit
    EXPECT_EQ(Checks::OfferFor(Words(5), *store), Checks::Offer::None);
    store->SetInt(StoreKeys::kNoAds, 1);
    EXPECT_EQ(Checks::OfferFor(Words(8), *store), Checks::Offer::None) << "no-ads already bought";
}

TEST_F(LevelLoadChecksTest, TutorialsFollowTheWordLevelsAndTheStoreOneNeedsABrokePlayer) {
    // The two wallets differ only in the first amount, 500 against 99, so a different result for
    // the same level comes from that amount.
    const Checks::Wallet rich{500, 0, 0, 0};
    const Checks::Wallet broke{99, 0, 0, 0};
    struct Case {
        int n;
        Checks::Tutorial tutorial;
    };
    for (const Case& k :
         {Case{1, Checks::Tutorial::FirstLevel}, Case{2, Checks::Tutorial::NormalHint},
          Case{3, Checks::Tutorial::None}, Case{4, Checks::Tutorial::AdNormalHint},
          Case{7, Checks::Tutorial::ArrowsHint}, Case{13, Checks::Tutorial::RocketHint},
          Case{16, Checks::Tutorial::None}})
        EXPECT_EQ(Checks::TutorialFor(Words(k.n), rich, -1, *store), k.tutorial) << k.n;
    EXPECT_EQ(
        Checks::TutorialFor({LevelSetName::EmojiPuzzles, LevelType::Normal, 1}, rich, -1, *store),
        Checks::Tutorial::None);

    // Each line below changes one input of this passing call: the level number, the third argument
    // from -1 to 0, or one hint in the wallet. Any of them alone is enough to drop the store
    // tutorial.
    EXPECT_EQ(Checks::TutorialFor(Words(16), broke, -1, *store), Checks::Tutorial::Store);
    EXPECT_EQ(Checks::TutorialFor(Words(14), broke, -1, *store), Checks::Tutorial::None);
    EXPECT_EQ(Checks::TutorialFor(Words(16), broke, 0, *store), Checks::Tutorial::None)
        << "the hints pack offer never ran out";
    EXPECT_EQ(Checks::TutorialFor(Words(16), {99, 0, 1, 0}, -1, *store), Checks::Tutorial::None)
        << "an arrows hint in stock";
    // Comes last because the flag stays in the store and would turn the passing call above into
    // None.
    store->SetInt(StoreKeys::kShopTutorialDisplayed, 1);
    EXPECT_EQ(Checks::TutorialFor(Words(16), broke, -1, *store), Checks::Tutorial::None);
}

TEST_F(LevelLoadChecksTest, ButtonsAndPromptsAtTheirLevels) {
    EXPECT_FALSE(Checks::StoreButtonShown(Words(1)));
    EXPECT_TRUE(Checks::StoreButtonShown(Words(2)));
    EXPECT_TRUE(Checks::StoreButtonShown({LevelSetName::EmojiPuzzles, LevelType::Normal, 1}));

    EXPECT_FALSE(Checks::DailyGiftButtonShown(Words(2), false));
    EXPECT_TRUE(Checks::DailyGiftButtonShown(Words(3), false));
    EXPECT_FALSE(Checks::DailyGiftButtonShown(Words(3), true));

    EXPECT_FALSE(Checks::LevelSelectPlayShown(LevelSetName::WordPuzzles, 9, false, 2500, 2500))
        << "the trophy total must pass the requirement, not meet it";
    EXPECT_TRUE(Checks::LevelSelectPlayShown(LevelSetName::WordPuzzles, 9, false, 2501, 2500));
    // 9999 against a requirement of 0 clears the trophy condition, so the flag alone hides the
    // button here, and the pack size or the set does in the next two checks.
    EXPECT_FALSE(Checks::LevelSelectPlayShown(LevelSetName::WordPuzzles, 9, true, 9999, 0));
    EXPECT_FALSE(Checks::LevelSelectPlayShown(LevelSetName::WordPuzzles, 1, false, 9999, 0))
        << "the closing one-level pack";
    EXPECT_FALSE(Checks::LevelSelectPlayShown(LevelSetName::DailyPuzzles, 9, false, 9999, 0));

    EXPECT_EQ(Checks::RatingRequests(Words(7), *store), 1);
    // Level 7 asks with an empty store, but level 28 asks only once a skipped prompt has been
    // recorded.
    EXPECT_EQ(Checks::RatingRequests(Words(28), *store), 0);
    store->SetInt(StoreKeys::kSkippedRatingPrompt, 1);
    EXPECT_EQ(Checks::RatingRequests(Words(28), *store), 1);
    EXPECT_TRUE(Checks::SharePrompt(Words(15)));
    EXPECT_FALSE(Checks::SharePrompt(Words(15, LevelType::Replay)));
}

}  // namespace
}  // namespace quorvel
