/*
 * Tells apart normal, daily and bonus levels and the two replays.
 */
#pragma once

namespace quorvel {

enum class LevelType {
    Normal = 0,
    Daily = 1,
    Bonus = 2,
    Replay = 3,
    DailyReplay = 4,
};

}  // namespace quorvel
