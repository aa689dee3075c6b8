/*
 * Pins the conversions between text, Unix seconds, civil dates and day numbers, and the two clocks
 * that supply the current moment. Parsing and day numbers work in UTC or on plain dates, so those
 * tests need no setup. Local dates depend on the process-wide TZ variable, which is why they have
 * a fixture that puts it back. FixedClock gives exact moments for the date and saturation checks,
 * while SystemClock can only be compared with the C library's time within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/Clock.h"

namespace quorvel {
namespace {

// Seconds may be left out and may carry a fraction. A zone offset is subtracted to reach UTC:
// 12:00+02:00 and 05:30-04:30 both mean 10:00Z. Moments before 1970 are negative, and the results
// go beyond 32 bits at both ends.
TEST(ClockTest, ParsesIsoMoments) {
    struct Case {
        const char* text;
        double seconds;
    };
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2024-03-05T10:00:00Z", 1709632800},
        {"2024-03-05T10:00Z", 1709632800},
        {"2024-03-05T10:00:00.250Z", 1709632800.25},
        {"2024-03-05T10:00:00.5Z", 1709632800.5},
        {"2021-02-20T00:00:00Z", 1613779200},
        {"2024-02-29T23:59:59Z", 1709251199},
        {"2000-02-29T12:00:00Z", 951825600},
        {"1969-12-31T23:59:59Z", -1},
        {"1900-01-01T00:00:00Z", -2208988800},
        {"2038-01-19T03:14:08Z", 2147483648},
        {"2024-03-05T12:00:00+02:00", 1709632800},
        {"2024-03-05T05:30:00-04:30", 1709632800},
        {"2024-03-05t10:00:00z", 1709632800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Clock::ParseIsoUtc(c.text);
        // This has to be an ASSERT: the next line dereferences the optional, which is undefined
        // when parsing failed.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_DOUBLE_EQ(*parsed, c.seconds);
    }
}

// The whole text must match: fixed digit counts, no stray characters at either end, and a day that
// exists in that month and year. A fraction is accepted only after seconds.
TEST(ClockTest, RejectsMalformedOrOutOfRangeMoments) {
    const char* cases[] = {
        "",
        "garbage",
        "2024-03-05",
        "2024-03-05T10",
        "2024-03-05T10:00:00",  // no zone: local or UTC would be a guess
        "2024-03-05 10:00:00Z",
        "2024-3-5T10:00:00Z",
        "24-03-05T10:00:00Z",
        "2024-03-05T10:00:00ZZ",
        "2024-03-05T10:00:00Z ",
        " 2024-03-05T10:00:00Z",
        "2024-03-05T10:00:00.Z",
        "2024-03-05T10:00.5Z",
        "2024-03-05T10:00:0Z",
        "2024-13-05T10:00:00Z",
        "2024-00-05T10:00:00Z",
        "2024-03-00T10:00:00Z",
        "2024-03-32T10:00:00Z",
        "2023-02-29T10:00:00Z",
        "1900-02-29T10:00:00Z",
        "2024-04-31T10:00:00Z",
        "2024-03-05T24:00:00Z",
        "2024-03-05T10:60:00Z",
        "2024-03-05T10:00:60Z",
        "2024-03-05T10:00:00+2:00",
        "2024-03-05T10:00:00+02:60",
        "2024-03-05T10:00:00+24:00",
        "2024-03-05T10:00:00+0200",
        "2024-03-05T1a:00:00Z",
        "-024-03-05T10:00:00Z",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Clock::ParseIsoUtc(text).has_value());
    }
    // The explicit length of 21 keeps the NUL after the 20 visible characters. A parser that
    // stopped at the first NUL, as C string functions do, would wrongly accept this text.
    EXPECT_FALSE(Clock::ParseIsoUtc(std::string("2024-03-05T10:00:00Z\0", 21)).has_value());
}

// Gregorian rules also apply to dates before that calendar was in use, back to year 0. For
// example, 1972-02-29 is two years of 365 days plus 59 days, which gives 789.
TEST(ClockTest, DayNumbersCountCivilDaysFrom1970) {
    struct Case {
        LocalDate date;
        int64_t day;
    };
    const Case cases[] = {
        {{1970, 1, 1}, 0},        {{1970, 1, 2}, 1},       {{1969, 12, 31}, -1},
        {{1972, 2, 29}, 789},     {{1972, 3, 1}, 790},     {{2000, 2, 29}, 11016},
        {{2000, 3, 1}, 11017},    {{2021, 2, 20}, 18678},  {{2024, 2, 29}, 19782},
        {{2024, 3, 5}, 19787},    {{2100, 3, 1}, 47541},    // 2100 is not a leap year
        {{2100, 2, 28}, 47540},   {{1900, 3, 1}, -25508},   // nor is 1900
        {{1900, 2, 28}, -25509},  {{1600, 3, 1}, -135080},  // but 1600 is
        {{1600, 2, 29}, -135081}, {{1, 1, 1}, -719162},    {{0, 3, 1}, -719468},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.date.year << "-" << c.date.month << "-" << c.date.day);
        EXPECT_EQ(Clock::DayNumber(c.date), c.day);
        // Checking the inverse on the same row ties both directions to known values, not merely to
        // each other.
        EXPECT_EQ(Clock::DateOfDayNumber(c.day), c.date);
    }
}

// Walks about 1,095 years, from 1422 to 2517, so it crosses a full 400-year leap cycle on both
// sides of day 0.
TEST(ClockTest, DayNumbersAreConsecutiveAcrossCenturies) {
    // Starts one day before the loop's first day, so that the first step is checked as well.
    LocalDate previous = Clock::DateOfDayNumber(-200000);
    for (int64_t day = -199999; day <= 200000; ++day) {
        LocalDate date = Clock::DateOfDayNumber(day);
        ASSERT_EQ(Clock::DayNumber(date), day);
        // A date may only move to the next day of the same month or to the first of the following
        // month, so a skipped or repeated date stops the walk where it happens.
        bool nextDay = date.year == previous.year && date.month == previous.month &&
                       date.day == previous.day + 1;
        bool nextMonth =
            date.day == 1 &&
            ((date.year == previous.year && date.month == previous.month + 1) ||
             (date.year == previous.year + 1 && date.month == 1 && previous.month == 12));
        ASSERT_TRUE(nextDay || nextMonth) << day;
        previous = date;
    }
}

// Day and year are padded with zeros to two and four digits, and May takes a period like the other
// months.
TEST(ClockTest, FormatsMonthDayYearInvariantly) {
    struct Case {
        LocalDate date;
        const char* text;
    };
    const Case cases[] = {
        {{2021, 2, 20}, "Feb. 20, 2021"},  {{2024, 1, 1}, "Jan. 01, 2024"},
        {{2024, 5, 9}, "May. 09, 2024"},   {{2024, 9, 30}, "Sep. 30, 2024"},
        {{1999, 12, 31}, "Dec. 31, 1999"}, {{812, 6, 15}, "Jun. 15, 0812"},
        {{2023, 2, 29}, "Mar. 01, 2023"},  // an impossible date rolls over, never reads past
    };
    for (const Case& c : cases) EXPECT_EQ(Clock::FormatMonthDayYear(c.date), c.text);
}

// TZ belongs to the whole process, so a zone left behind by one test would change local dates in
// those that run after it.
class ClockTimeZoneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Kept apart from the text because an unset TZ and an empty one are different states to
        // restore.
        hadTz_ = tz != nullptr;
        // Copied because a later setenv may invalidate the pointer that getenv returned.
        if (tz) savedTz_ = tz;
    }
    void TearDown() override {
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Makes the C library take up the restored zone at once, instead of keeping the last one a
        // test used.
        tzset();
    }
    // POSIX zone strings need no zone database.
    void UseZone(const char* tz) { setenv("TZ", tz, 1); }

    bool hadTz_ = false;
    std::string savedTz_;
};

TEST_F(ClockTimeZoneTest, LocalDatesFollowTheProcessZone) {
    FixedClock clock(0);
    const double moment = 1709600400;  // 2024-03-05T01:00:00Z
    UseZone("UTC0");
    EXPECT_EQ(clock.LocalDateOf(moment), (LocalDate{2024, 3, 5}));
    // POSIX offsets count westward, so +05 lies behind UTC: 01:00Z on 5 March is still 20:00 on 4
    // March.
    UseZone("QRV+05");  // five hours behind UTC
    EXPECT_EQ(clock.LocalDateOf(moment), (LocalDate{2024, 3, 4}));
    UseZone("QRV-09");
    // Ten hours earlier is 15:00Z on 4 March; nine hours ahead of UTC that is exactly midnight,
    // which already belongs to 5 March.
    EXPECT_EQ(clock.LocalDateOf(moment - 10 * 3600), (LocalDate{2024, 3, 5}));
    UseZone("UTC0");
    // Half a second before the epoch must round down to -1. Truncating to 0 would give 1 January
    // 1970.
    EXPECT_EQ(clock.LocalDateOf(-0.5), (LocalDate{1969, 12, 31}));
    clock.Set(1709632800);
    EXPECT_EQ(clock.Today(), (LocalDate{2024, 3, 5}));
}

// Converting a double outside the int32_t range, or NaN, is undefined in C++, so the limits have
// to be applied before the cast. Fractions are cut toward zero: -1.9 becomes -1, not -2.
TEST(ClockTest, StoredSecondsTruncateAndSaturate) {
    struct Case {
        double now;
        int32_t stored;
    };
    const Case cases[] = {
        {1709632800.9, 1709632800},
        {-1.9, -1},
        {2147483647.5, 2147483647},
        {2147483648.0, std::numeric_limits<int32_t>::max()},
        {1e300, std::numeric_limits<int32_t>::max()},
        {-2147483648.9, std::numeric_limits<int32_t>::min()},
        {-1e300, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(FixedClock(c.now).NowUnixSeconds(), c.stored);
    }
}

TEST(ClockTest, SystemClockIsNearTheLibraryClock) {
    SystemClock clock;
    double now = clock.NowUtcSeconds();
    double library = static_cast<double>(std::time(nullptr));
    // std::time gives whole seconds, so the two can differ by almost a second without any delay;
    // the rest of the tolerance is for a slow machine.
    EXPECT_NEAR(now, library, 5.0);
}

TEST(ClockTest, AJumpMovesNowAsASetDeviceClockWould) {
    SystemClock system;
    const double library = static_cast<double>(std::time(nullptr));
    system.Jump(86400);
    system.Jump(3600);
    EXPECT_NEAR(system.NowUtcSeconds(), library + 90000, 5.0) << "the offset adds up";
    system.Jump(-90000);
    EXPECT_NEAR(system.NowUtcSeconds(), library, 5.0);

    FixedClock fixed(1709632800.0);
    // Jump is called through the base class to show that code holding just a Clock can move a
    // fixed clock too.
    Clock& clock = fixed;
    clock.Jump(86400);
    EXPECT_EQ(fixed.NowUnixSeconds(), 1709632800 + 86400);
}

}  // namespace
}  // namespace quorvel
