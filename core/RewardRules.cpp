/*
 * Works out what finishing a level pays: coins, stars, trophies, the gift and the gift bar's fill.
 * Results depend on the arguments and constants alone; even the random value for a gift comes from
 * the caller. GiftIsDrawn tells whether GiftForLevel will use that value, so the two must keep the
 * same fixed gifts and the same starting level of 20.
 */
#include "core/RewardRules.h"

#include <algorithm>

namespace quorvel {

RewardRules::LevelPay RewardRules::ForLevel(int difficulty, bool replay) {
    if (replay) return {REPLAY_COINS, REPLAY_STAR_TIME};
    switch (difficulty) {
        case 1:
        case 2:
        case 4:
            return {20, 100};
        case 3:
            return {30, 120};
        default:
            return {10, 80};
    }
}

int RewardRules::StarsForTime(float timeElapsed, float starTotalTime) {
    // The share of the star time still left: 25 seconds used of 100 leaves 0.75. Running over
    // makes it negative, which the next line turns into 0, still worth one star.
    float r = (starTotalTime - timeElapsed) / starTotalTime;
    // Negated because 0 / 0 gives NaN, for which r <= 0 would be false.
    if (!(r > 0)) r = 0;  // also catches a star time of 0
    return r > THREE_STAR_SHARE ? 3 : r > TWO_STAR_SHARE ? 2 : 1;
}

int RewardRules::TrophiesForStars(int stars) {
    switch (stars) {
        case 3:
            return 150;
        case 2:
            return 120;
        case 1:
            return 100;
        default:
            return 0;
    }
}

int RewardRules::ReplayTrophies(int newStars, int oldStars) {
    // A level replayed before it had stars counts as a one-star level.
    const int before = TrophiesForStars(std::clamp(oldStars, 1, 3));
    // Pays only the gain: going from 1 star to 3 gives 150 - 100 = 50, and a worse replay gives 0,
    // not a loss.
    return std::max(TrophiesForStars(newStars) - before, 0);
}

int RewardRules::ClaimAmount(int levelCoins, int levelNum) {
    return (levelNum % 3 == 0 ? CLAIM_MULTIPLIER_EVERY_THIRD : CLAIM_MULTIPLIER) * levelCoins;
}

int RewardRules::GiftCoins(LevelCompleteGift gift) {
    switch (gift) {
        case LevelCompleteGift::Coins25:
            return 25;
        case LevelCompleteGift::Coins40:
            return 40;
        default:
            return 0;
    }
}

namespace {

// The word puzzles' first gifts; 0 where the level has none of its own.
bool FixedWordPuzzleGift(int levelNum, bool background0Owned, LevelCompleteGift& gift) {
    switch (levelNum) {
        case 1:
            gift = LevelCompleteGift::NormalHint;
            return true;
        case 3:
            gift = LevelCompleteGift::Coins25;
            return true;
        case 6:
            gift = LevelCompleteGift::ArrowsHint;
            return true;
        case 9:
            gift = LevelCompleteGift::Coins40;
            return true;
        case 12:
            gift = LevelCompleteGift::RocketHint;
            return true;
        case 20:
            // With the background owned, level 20 has no fixed gift and goes to the draw.
            if (background0Owned) return false;
            gift = LevelCompleteGift::Background;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool RewardRules::GiftIsDrawn(LevelSetName set, int levelNum, bool background0Owned) {
    LevelCompleteGift fixed;
    if (set == LevelSetName::WordPuzzles && FixedWordPuzzleGift(levelNum, background0Owned, fixed))
        return false;
    return levelNum >= 20;
}

LevelCompleteGift RewardRules::GiftForLevel(LevelSetName set, int levelNum, bool background0Owned,
                                            float randomValue) {
    LevelCompleteGift gift = LevelCompleteGift::Coins25;
    if (set == LevelSetName::WordPuzzles && FixedWordPuzzleGift(levelNum, background0Owned, gift))
        return gift;
    if (levelNum < 20) return LevelCompleteGift::Coins25;
    const float r = randomValue;
    // The limits are cumulative and must stay in rising order. For an even spread from 0 to 1 they
    // give about 4% RocketHint, 6% ArrowsHint, 15% NormalHint, 25% Coins40 and 50% Coins25.
    if (r <= 0.04f) return LevelCompleteGift::RocketHint;
    if (r <= 0.1f) return LevelCompleteGift::ArrowsHint;
    if (r <= 0.25f) return LevelCompleteGift::NormalHint;
    if (r <= 0.5f) return LevelCompleteGift::Coins40;
    return LevelCompleteGift::Coins25;
}

int RewardRules::TrophiesToOpen(LevelSetName set) {
    switch (set) {
        case LevelSetName::EmojiPuzzles:
            return 2500;
        case LevelSetName::LogoPuzzles:
            return 3500;
        default:
            return 0;
    }
}

// For a normal level the bar is full at counts 1, 3, 6, 9, 12 and 15, then at each multiple of 5
// from 20 on. Other types are worked out from a count one lower.
RewardRules::GiftProgress RewardRules::GiftProgressFor(int totalCompleted, LevelType type) {
    int t = totalCompleted;
    if (type != LevelType::Normal) --t;
    GiftProgress p{};
    if (t == 1) {
        p = {1, 1};
    } else if (t < 4) {
        // Below one level nothing is under way yet: an empty bar, never a negative count.
        p = {std::max(t - 1, 0), 2};
    } else if (t <= 15) {
        // Count 4 gives 3 % 3 + 1 = 1 of 3, and count 6 gives 5 % 3 + 1 = 3 of 3.
        p = {(t - 1) % 3 + 1, 3};
    } else {
        // A multiple of 5 leaves remainder 0 but must show a full bar, so 20 gives 5 of 5 and 21
        // gives 1 of 5.
        p = {t % 5 == 0 ? 5 : t % 5, 5};
    }
    if (type == LevelType::Replay) p.num = (p.num + 1) % p.total;
    return p;
}

}  // namespace quorvel
