#include "core/DailyCalendar.h"

#include <iterator>

namespace quorvel {

namespace {

const int64_t kCalendarStartDay = Clock::DayNumber({2021, 2, 20});

// A remainder that is never negative, whatever the sign of a.
int SafeMod(int64_t a, int n) {
    return static_cast<int>(((a % n) + n) % n);
}

}  // namespace

int DailyCalendar::DayNumber(const LocalDate& today) {
    return static_cast<int>(Clock::DayNumber(today) - kCalendarStartDay);
}

int DailyCalendar::PuzzleIndex(int dayNumber, int count) {
    if (count <= 0) return 0;
    return SafeMod(dayNumber, count);
}

int DailyCalendar::TruePuzzleIndex(int dayNumber) {
    return SafeMod(dayNumber, TRUE_CALENDAR_LENGTH);
}

DailyGiftType DailyCalendar::GiftType(int dayNumber, int offset) {
    static constexpr DailyGiftType kSchedule[] = {
        DailyGiftType::NormalHint, DailyGiftType::ArrowsHint, DailyGiftType::NormalHint,
        DailyGiftType::NormalHint, DailyGiftType::ArrowsHint, DailyGiftType::NormalHint,
        DailyGiftType::RocketHint, DailyGiftType::NormalHint, DailyGiftType::ArrowsHint,
        DailyGiftType::NormalHint, DailyGiftType::NormalHint, DailyGiftType::NormalHint,
        DailyGiftType::RocketHint,
    };
    // The remainder keeps the sign of the day: a clock before the calendar gets a normal hint.
    const int64_t k = int64_t{dayNumber} % GIFT_CYCLE + offset;
    if (k < 0 || k >= static_cast<int64_t>(std::size(kSchedule))) return DailyGiftType::NormalHint;
    return kSchedule[k];
}

}  // namespace quorvel
