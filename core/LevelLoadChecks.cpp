/*
 * Decides from a level, a wallet and stored flags what a loading level brings with it. The
 * functions keep no state and only read the store, so recording that something was shown is left
 * to the caller. Tutorials, rating requests, offers and the share prompt are for the WordPuzzles
 * set alone, while the store and gift buttons waive their minimum level for other sets.
 */
#include "core/LevelLoadChecks.h"

#include "core/Constants.h"
#include "core/StoreKeys.h"
#include "platform/KeyValueStore.h"

namespace quorvel {

namespace {

bool Words(const LevelLoadChecks::Level& level) {
    return level.set == LevelSetName::WordPuzzles;
}

// The thresholds are tuning floats compared exactly, as the designer set them.
bool At(const LevelLoadChecks::Level& level, float threshold) {
    return static_cast<float>(level.levelNum) == threshold;
}

}  // namespace

int LevelLoadChecks::RatingRequests(const Level& level, const KeyValueStore& store) {
    int n = 0;
    if (Words(level) && At(level, Constants::RATING_PROMPT_LEVEL_NUM)) ++n;
    // Tested apart from the first condition, so the count reaches 2 when both thresholds name the
    // same level and the flag is 1.
    if (store.GetInt(StoreKeys::kSkippedRatingPrompt) == 1 && Words(level) &&
        At(level, Constants::SECOND_RATING_PROMPT_LEVEL_NUM))
        ++n;
    return n;
}

LevelLoadChecks::Tutorial LevelLoadChecks::TutorialFor(const Level& level, const Wallet& wallet,
                                                       int limitedOfferRemaining,
                                                       const KeyValueStore& store) {
    if (!Words(level)) return Tutorial::None;
    Tutorial chosen = Tutorial::None;
    switch (level.levelNum) {
        case 1:
            chosen = Tutorial::FirstLevel;
            break;
        case 2:
            chosen = Tutorial::NormalHint;
            break;
        case 4:
            chosen = Tutorial::AdNormalHint;
            break;
        case 7:
            chosen = Tutorial::ArrowsHint;
            break;
        case 13:
            chosen = Tutorial::RocketHint;
            break;
        default:
            break;
    }
    // 99 coins and no hints count as broke; 100 coins or a single hint of any kind do not.
    const bool broke = wallet.coins < 100 && wallet.hints <= 0 && wallet.arrowsHints <= 0 &&
                       wallet.rocketHints <= 0;
    // From level 15 on the switch has chosen nothing, so this displaces no other tutorial. The
    // remaining time must be below 0: OfferClocks gives 0 for an offer never started or already
    // bought, and those do not count.
    if (!store.HasKey(StoreKeys::kShopTutorialDisplayed) && level.levelNum >= 15 &&
        limitedOfferRemaining < 0 && broke)
        chosen = Tutorial::Store;
    return chosen;
}

bool LevelLoadChecks::StoreButtonShown(const Level& level) {
    return level.levelNum >= 2 || !Words(level);
}

bool LevelLoadChecks::LevelSelectPlayShown(LevelSetName set, int packLevels, bool packCoinLocked,
                                           int trophyTotal, int packTrophyUnlock) {
    // Only a full pack of nine qualifies, and the trophies must exceed the unlock amount: 500 held
    // against 500 asked is not enough.
    return packLevels == 9 && !packCoinLocked && trophyTotal > packTrophyUnlock &&
           set != LevelSetName::DailyPuzzles;
}

LevelLoadChecks::Offer LevelLoadChecks::OfferFor(const Level& level, const KeyValueStore& store) {
    if (level.type != LevelType::Normal || !Words(level)) return Offer::None;
    // The start key rules the offer out once its clock has been started, even after the time has
    // run out.
    if (At(level, Constants::LIMITED_PURCHASE_PROMPT_LEVEL_NUM) &&
        store.GetInt(StoreKeys::kHintsPackPurchased) != 1 &&
        !store.HasKey(StoreKeys::kLimitedOfferStart))
        return Offer::HintsPack;
    if (At(level, Constants::REMOVE_ADS_LIMITED_PURCHASE_PROMPT_LEVEL_NUM) &&
        store.GetInt(StoreKeys::kNoAds) != 1 && !store.HasKey(StoreKeys::kRemoveAdsOfferStart))
        return Offer::RemoveAds;
    // True at levels 51, 101, 151 and so on; the first test keeps out level 1, which also leaves a
    // remainder of 1.
    if (level.levelNum > 50 && level.levelNum % 50 == 1) return Offer::Milestone;
    return Offer::None;
}

bool LevelLoadChecks::DailyGiftButtonShown(const Level& level, bool todaysGiftTaken) {
    return (!todaysGiftTaken || Constants::ALWAYS_SHOW_DAILY_REWARD) &&
           (level.levelNum > 2 || !Words(level));
}

bool LevelLoadChecks::SharePrompt(const Level& level) {
    return level.type == LevelType::Normal && Words(level) && At(level, Constants::SHARE_LEVEL_NUM);
}

}  // namespace quorvel
