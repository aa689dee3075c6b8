#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// A calendar date in local time.
struct LocalDate {
    int year = 1970, month = 1, day = 1;  // month 1-12
    bool operator==(const LocalDate&) const = default;
};

// UTC now and local calendar dates (the process time zone). Scripted runs and tests fix it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double NowUtcSeconds() const = 0;  // seconds since 1970-01-01 UTC
    // Moves now by seconds at once, as when the device's clock is set (scripted runs).
    virtual void Jump(double seconds) = 0;
    // Seconds as stored by the game: truncated toward zero to 32 bits.
    int32_t NowUnixSeconds() const;
    LocalDate LocalDateOf(double utcSeconds) const;
    LocalDate Today() const { return LocalDateOf(NowUtcSeconds()); }
    // Days from 1970-01-01 to the local date (can be negative).
    static int64_t DayNumber(const LocalDate& date);
    // The civil date of a day number; the inverse of DayNumber.
    static LocalDate DateOfDayNumber(int64_t dayNumber);
    // "MMM. dd, yyyy" in the invariant culture, e.g. "Feb. 20, 2021".
    static std::string FormatMonthDayYear(const LocalDate& date);
    // Parses an ISO 8601 moment ("2024-03-05T10:00:00Z"; seconds optional, fractions allowed,
    // "Z" or a "+hh:mm" offset). Anything else, or a field out of range, gives nullopt.
    static std::optional<double> ParseIsoUtc(const std::string& text);
};

// The system's time, moved by whatever Jump added since start.
class SystemClock : public Clock {
  public:
    double NowUtcSeconds() const override;
    void Jump(double seconds) override { offset_ += seconds; }

  private:
    double offset_ = 0;
};

// Starts at a fixed moment and moves only when told (the frame loop advances it in scripts).
class FixedClock : public Clock {
  public:
    explicit FixedClock(double utcSeconds) : now_(utcSeconds) {}
    double NowUtcSeconds() const override { return now_; }
    void Set(double utcSeconds) { now_ = utcSeconds; }
    void Advance(double seconds) { now_ += seconds; }
    void Jump(double seconds) override { Advance(seconds); }

  private:
    double now_;
};

}  // namespace quorvel
