#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// The figures of the tournament, with no store, clock or scene behind them: lengths, strength,
// opponent scores, prizes and how the end moment is written down.
class TournamentRules {
  public:
    static constexpr int OPPONENTS = 19;
    static constexpr int ENTRIES = OPPONENTS + 1;
    static constexpr int MIN_MINUTES = 304;  // drawn length, both ends included
    static constexpr int MAX_MINUTES = 475;
    // The divisor of the opponents' progress, whatever length was drawn.
    static constexpr int PROGRESS_MINUTES = 480;
    static constexpr int MIN_WIN_TROPHIES = 2400;  // the strength W, both ends included
    static constexpr int MAX_WIN_TROPHIES = 5599;
    static constexpr int OPPONENT_AVATARS = 10;
    static constexpr int MAX_NAME_LENGTH = 12;  // opponents' names, in characters
    // What the profile's name input takes, in characters as the player sees them.
    static constexpr int PLAYER_NAME_LIMIT = 14;

    // Coins for the 0-based place; every place from 13th on pays the same.
    static int PrizeAmountForIndex(int index);
    // "1st", "2nd", "3rd", then "4th" ... "20th" for the 1-based place.
    static std::string PlacementText(int place);
    // "hh:mm:ss" with at least two digits each; empty for 0 or fewer.
    static std::string TimeRemainingText(int64_t seconds);

    // An opponent's score: `minutesLeft` truncated toward zero, W the strength.
    static int OpponentScore(int opponentIndex, int avatarIndex, int winTrophies,
                             int64_t minutesLeft);
    // The steps a raw opponent score is shown in, before the last digit is dropped.
    static int Stepped(int score);

    // The stored end moment: a 64-bit date marked local (bit 63) holding UTC ticks of 100 ns
    // since 0001-01-01, as decimal text (it reads as a negative number).
    static std::string EncodeEndTime(int64_t unixSeconds);
    // nullopt for text that is not such a number.
    static std::optional<int64_t> DecodeEndTime(const std::string& text);
};

}  // namespace quorvel
