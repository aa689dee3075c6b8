#pragma once

#include <string>

namespace quorvel {

// Every persistent key the game writes or reads, in one place. Keys with variable parts are
// built here too, so a misspelt concatenation cannot hide in a screen.
namespace StoreKeys {

// Wallet.
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kHints = "hints";
inline constexpr const char* kArrowsHints = "arrows_hints";
inline constexpr const char* kRocketHints = "rocket_hints";
// A solved level's reward that has not reached the wallet yet: paid on the next start.
inline constexpr const char* kPendingCoins = "pending_level_coins";
inline constexpr const char* kPendingGift = "pending_level_gift";

// Advert allowances.
inline constexpr const char* kHintAdvertResetTime = "rv_reset_time";
inline constexpr const char* kHintAdvertsLeft = "rv_daily_total";
inline constexpr const char* kClaimAdvertResetTime = "rv_lc_reset_time";
inline constexpr const char* kClaimAdvertsLeft = "rv_lc_daily_total";

// Timed offers and what ends them.
inline constexpr const char* kLimitedOfferStart = "limited_purchase_start_date";
inline constexpr const char* kRemoveAdsOfferStart = "remove_ads_limited_purchase_start_date";
inline constexpr const char* kHintsPackPurchased = "hints_pack_01_purchased";
inline constexpr const char* kNoAds = "no_ads";

// Settings and features.
inline constexpr const char* kSound = "sound";
inline constexpr const char* kHaptic = "haptic";
inline constexpr const char* kBackgroundInUse = "background_index_use";
inline constexpr const char* kQuestsRefreshed = "quests_refreshed";
inline constexpr const char* kShopTutorialDisplayed = "shop_tutorial_displayed";
inline constexpr const char* kSkippedRatingPrompt = "skipped_rating_prompt";
inline constexpr const char* kHintUsed = "hint_used";

inline std::string BackgroundPurchased(int i) {
    return "background_" + std::to_string(i) + "_purchased";
}

// Progress of a set, under its progress key ("level", "hard_level", ...).
inline std::string LevelStars(const std::string& progressKey, int level) {
    return progressKey + "_" + std::to_string(level) + "_stars";
}
inline std::string BonusComplete(const std::string& progressKey, int pack) {
    return "bonus_" + progressKey + "_complete_" + std::to_string(pack);
}
inline std::string BonusAdUnlocked(const std::string& progressKey, int pack) {
    return "bonus_" + progressKey + "_ad_unlocked_" + std::to_string(pack);
}
inline std::string LevelPackUnlocked(const std::string& packId) {
    return "level_pack_unlocked_" + packId;
}

// Daily puzzles and gifts.
inline std::string DailyLevel(int index) {
    return "daily_level_" + std::to_string(index);
}
// No separator before the index: stored data depends on it.
inline std::string DailyLevelUnlocked(int index) {
    return "daily_level_unlocked" + std::to_string(index);
}
inline std::string DailyGift(int dayNumber) {
    return "daily_gift_key_" + std::to_string(dayNumber);
}

// Tournament and the player's profile.
inline constexpr const char* kMyPlayerName = "my_player_name";
inline constexpr const char* kMyPlayerAvatarIndex = "my_player_avatar_index";
inline constexpr const char* kTournamentEndTime = "tournament_end_time";
inline constexpr const char* kTournamentStartTrophies = "tournament_start_trophies";
inline constexpr const char* kTournamentEndTrophies = "tournament_end_trophies";
inline constexpr const char* kTournamentWinTrophyCount = "tournament_win_trophy_count";
// A collected prize not yet in the wallet, and the place it was won at: paid by the prize panel.
inline constexpr const char* kTournamentPendingPrize = "tournament_pending_prize";
inline constexpr const char* kTournamentPendingPlace = "tournament_pending_place";
inline std::string TournamentPlayerAvatar(int i) {
    return "tournament_player_avatar_" + std::to_string(i);
}
inline std::string TournamentPlayerName(int i) {
    return "tournament_player_name_" + std::to_string(i);
}

// Purchases.
inline constexpr const char* kNoAdsSalePurchased = "no_ads_and_hints_01_sale_purchased";
inline constexpr const char* kHolidayBundlePurchased = "holiday_bundle_purchased";
inline std::string PurchaseGranted(const std::string& productId) {
    return "purchase_granted_" + productId;
}
// A store transaction already paid out: a re-delivery after a kill pays nothing again.
inline std::string PurchaseTransactionGranted(const std::string& transactionId) {
    return "purchase_transaction_" + transactionId;
}

// Quests. The slot is one decimal digit (0, 1, 2).
inline constexpr const char* kQuestRefreshTime = "quest_refresh_time";
inline constexpr const char* kQuestClaimsEver = "daily_quest_complete";
inline std::string QuestType(int slot) {
    return "quest_" + std::to_string(slot) + "_type";
}
inline std::string QuestTotal(int slot) {
    return "quest_" + std::to_string(slot) + "_total";
}
inline std::string QuestAmountClaimed(int slot) {
    return "quest_" + std::to_string(slot) + "_amount_claimed";
}

}  // namespace StoreKeys

}  // namespace quorvel
