/*
 * Converts between moments in UTC seconds, calendar dates and text. Day numbers counted from
 * 1970-01-01 are the common ground: parsing turns its date into one, and formatting goes to a day
 * number and back to bring odd fields into range. DayNumber and DateOfDayNumber are inverses for
 * valid dates and use integer arithmetic only, with no time zone. The zone matters only in
 * LocalDateOf, which asks the C library.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace quorvel {

namespace {

// Rounds toward negative infinity where C++ division rounds toward zero: -1 / 86400 gives day -1,
// not 0. Moments before 1970 and negative years rely on it.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool IsLeapYear(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table.
int DaysInMonth(int64_t year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

constexpr const char* kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A strict left-to-right reader for ParseIsoUtc.
class IsoReader {
  public:
    explicit IsoReader(const std::string& text) : text_(text) {}

    // Takes exactly count digits, with no sign or spaces. On failure neither the position nor out
    // changes.
    bool Digits(int count, int& out) {
        if (text_.size() - pos_ < static_cast<size_t>(count)) return false;
        int value = 0;
        for (int n = 0; n < count; ++n) {
            char c = text_[pos_ + n];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        pos_ += count;
        out = value;
        return true;
    }
    bool Accept(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    // One or more digits after the decimal point, as a fraction of a second.
    bool Fraction(double& out) {
        // Each digit weighs a tenth of the one before: "25" gives 2 * 0.1 + 5 * 0.01 = 0.25. A
        // point with no digit after it is refused.
        double value = 0, scale = 0.1;
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value += (text_[pos_] - '0') * scale;
            scale /= 10;
            ++pos_;
        }
        out = value;
        return pos_ > start;
    }
    bool AtEnd() const { return pos_ == text_.size(); }

  private:
    const std::string& text_;
    size_t pos_ = 0;
};

}  // namespace

int32_t Clock::NowUnixSeconds() const {
    double now = NowUtcSeconds();
    // Converting an out-of-range double to int is undefined; the stored moment saturates instead.
    if (std::isnan(now)) return 0;
    if (now >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    // The bound is one below the smallest int32 because the cast truncates toward zero:
    // -2147483648.5 still converts to -2147483648.
    if (now <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(now);
}

LocalDate Clock::LocalDateOf(double utcSeconds) const {
    // Keeps the year well inside struct tm's int and time_t.
    constexpr double kLimit = 1e13;
    // Floor puts half a second before midnight on the earlier day. NaN and infinities fall back to
    // the epoch.
    double seconds = std::isfinite(utcSeconds)
                         ? std::fmax(-kLimit, std::fmin(kLimit, std::floor(utcSeconds)))
                         : 0.0;
    auto t = static_cast<std::time_t>(seconds);
    // The time zone may have been changed since the last call (tests set TZ).
    tzset();
    std::tm local{};
    if (localtime_r(&t, &local)) return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    // If the C library cannot convert the moment, the UTC date stands in for the local one.
    return DateOfDayNumber(FloorDiv(static_cast<int64_t>(seconds), 86400));
}

int64_t Clock::DayNumber(const LocalDate& date) {
    // A month outside 1-12 carries into the year; the day is an offset within the month.
    int64_t monthIndex = int64_t{date.month} - 1;
    int64_t y = date.year + FloorDiv(monthIndex, 12);
    int64_t m = monthIndex - FloorDiv(monthIndex, 12) * 12 + 1;
    // Counts from March so the leap day falls at the end of the year.
    y -= m <= 2;
    // The calendar repeats every 400 years, or 146097 days. Months counted from March follow a
    // pattern of 153 days per five months, and 719468 moves day zero from 0000-03-01 to
    // 1970-01-01. For 2021-02-20: year 2020 from March, era 5, year 20, day of year 356, day of
    // era 7661, result 18678.
    int64_t era = FloorDiv(y, 400);
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

LocalDate Clock::DateOfDayNumber(int64_t dayNumber) {
    int64_t z = dayNumber + 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t dayOfEra = z - era * 146097;
    // The three corrections remove the leap days before dividing by 365. Without them the last day
    // of a four-year cycle, 1460, would give year 4 instead of 3.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // Back from March-based months: mp 0 is March, while 10 and 11 are January and February, which
    // belong to the next calendar year.
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    int64_t year = yearOfEra + era * 400 + (month <= 2);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

std::string Clock::FormatMonthDayYear(const LocalDate& date) {
    // An out-of-range field is normalised rather than indexing past the month names.
    LocalDate d = DateOfDayNumber(DayNumber(date));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s. %02d, %04d", kMonthAbbreviations[d.month - 1], d.day,
                  d.year);
    return buf;
}

std::optional<double> Clock::ParseIsoUtc(const std::string& text) {
    IsoReader in(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    double fraction = 0;
    if (!in.Digits(4, year) || !in.Accept('-') || !in.Digits(2, month) || !in.Accept('-') ||
        !in.Digits(2, day) || !(in.Accept('T') || in.Accept('t')) || !in.Digits(2, hour) ||
        !in.Accept(':') || !in.Digits(2, minute)) {
        return std::nullopt;
    }
    if (in.Accept(':')) {
        if (!in.Digits(2, second)) return std::nullopt;
        if (in.Accept('.') && !in.Fraction(fraction)) return std::nullopt;
    }
    int offsetSeconds = 0;
    if (!in.Accept('Z') && !in.Accept('z')) {
        // Looks at the sign without consuming it; Accept below moves past it.
        int sign = in.Peek('-') ? -1 : 1;
        int offsetHours = 0, offsetMinutes = 0;
        if (!(in.Accept('+') || in.Accept('-')) || !in.Digits(2, offsetHours) || !in.Accept(':') ||
            !in.Digits(2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    }
    if (!in.AtEnd()) return std::nullopt;
    // Checked before DayNumber, which would quietly carry February 30 into March. The month test
    // comes first so that DaysInMonth is not called with a bad index. Hour 24 and a leap second of
    // 60 are refused.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    double days = static_cast<double>(DayNumber({year, month, day}));
    // The offset is subtracted because local time runs ahead of UTC when it is positive:
    // 10:00+02:00 is 08:00 UTC.
    return days * 86400.0 + hour * 3600.0 + minute * 60.0 + second + fraction - offsetSeconds;
}

double SystemClock::NowUtcSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() + offset_;
}

}  // namespace quorvel
