#pragma once

namespace quorvel {

// The gift a level's complete screen opens when the gift progress is full.
enum class LevelCompleteGift {
    NormalHint = 0,
    ArrowsHint = 1,
    RocketHint = 2,
    Background = 3,
    Coins25 = 4,
    Coins40 = 5,
};

}  // namespace quorvel
