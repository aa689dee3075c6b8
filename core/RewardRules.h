#pragma once

#include "core/LevelCompleteGift.h"
#include "core/LevelSetName.h"
#include "core/LevelType.h"

namespace quorvel {

// What a level pays: the reward tables of the game, with no scene, store or clock behind them.
// The controller, the screens and the content checker all ask these, so each figure lives once.
class RewardRules {
  public:
    // Daily and bonus levels pay a flat trophy amount instead of stars.
    static constexpr int DAILY_OR_BONUS_TROPHIES = 200;
    static constexpr int REPLAY_COINS = 5;
    static constexpr int REPLAY_STAR_TIME = 80;
    // The claim advert multiplies the level's coins: five times on every third level, else three.
    static constexpr int CLAIM_MULTIPLIER_EVERY_THIRD = 5;
    static constexpr int CLAIM_MULTIPLIER = 3;
    // The gift advert triples what the gift holds.
    static constexpr int GIFT_ADVERT_MULTIPLIER = 3;
    // Share of the star time still left above which a level earns three, or two, stars.
    static constexpr float THREE_STAR_SHARE = 0.625f;
    static constexpr float TWO_STAR_SHARE = 0.3125f;
    // The share prompt pays this for each share the player completes from it.
    static constexpr int SHARE_REWARD_COINS = 200;

    struct LevelPay {
        int coins;
        float starTotalTime;
    };
    // Coins and star time of a level by its difficulty (0 normal, 1 and 2 hard, 3 very hard,
    // 4 daily); a replay pays the same small amount whatever the difficulty.
    static LevelPay ForLevel(int difficulty, bool replay);

    // 1 to 3 stars from the time spent against the level's star time.
    static int StarsForTime(float timeElapsed, float starTotalTime);
    static int TrophiesForStars(int stars);
    // A replay pays only what the better stars add to the ones already earned.
    static int ReplayTrophies(int newStars, int oldStars);

    static int ClaimAmount(int levelCoins, int levelNum);
    // The coins a coin gift holds, 0 for the other gifts.
    static int GiftCoins(LevelCompleteGift gift);

    // The gift of the level being loaded: fixed for the first word puzzles, drawn by
    // randomValue (uniform on [0, 1]) from level 20 on.
    static LevelCompleteGift GiftForLevel(LevelSetName set, int levelNum, bool background0Owned,
                                          float randomValue);
    // Whether the gift of a level drawn at levelNum is drawn at random (and so needs a value).
    static bool GiftIsDrawn(LevelSetName set, int levelNum, bool background0Owned);

    struct GiftProgress {
        int num;
        int total;
        bool due() const { return num == total; }
    };
    // Progress toward the next gift after totalCompleted levels, as the level complete screen
    // shows it for a level of the given type.
    static GiftProgress GiftProgressFor(int totalCompleted, LevelType type);

    // Trophies a set needs before its card opens on the main menu (0: always open).
    static int TrophiesToOpen(LevelSetName set);
};

}  // namespace quorvel
