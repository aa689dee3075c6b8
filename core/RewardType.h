#pragma once

namespace quorvel {

// What a rewarded advert pays for. The ads manager passes it back to
// GameController::ReceivedAdReward when the advert has paid.
enum class RewardType {
    coinReward = 0,
    hintReward = 1,
    bonusLevelReward = 2,
    giftReward = 3,
    dailyPuzzleUnlockReward = 4,
    questRefreshReward = 5,
    dailyGiftReward = 6,
};

}  // namespace quorvel
