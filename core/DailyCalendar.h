#pragma once

#include <cstdint>

#include "core/DailyGiftType.h"
#include "platform/Clock.h"

namespace quorvel {

// The daily puzzle and daily gift calendar, which starts on 20 February 2021 in local time.
// Pure arithmetic on a day number: the caller brings today's local date.
class DailyCalendar {
  public:
    static constexpr int TRUE_CALENDAR_LENGTH = 365;
    static constexpr int GIFT_CYCLE = 15;

    // Whole local days since the calendar's first day; negative on a clock set before it.
    static int DayNumber(const LocalDate& today);
    // Today's puzzle among count puzzles; lands inside the list whatever the sign of the day.
    static int PuzzleIndex(int dayNumber, int count);
    // The day's place in a 365-day year of puzzles, whatever the number of puzzles.
    static int TruePuzzleIndex(int dayNumber);
    static DailyGiftType GiftType(int dayNumber, int offset);
};

}  // namespace quorvel
