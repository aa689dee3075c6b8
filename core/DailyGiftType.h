#pragma once

namespace quorvel {

// What the daily gift of a calendar day holds. The coin kinds exist for the screen's art but
// the schedule never draws them.
enum class DailyGiftType {
    Coins20 = 0,
    Coins30 = 1,
    NormalHint = 2,
    ArrowsHint = 3,
    RocketHint = 4,
};

}  // namespace quorvel
