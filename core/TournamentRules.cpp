/*
 * Computes the tournament's prizes, display texts and opponent scores from its arguments alone,
 * and converts the end moment to and from stored text. An opponent's score is a ceiling set by
 * rank and strength, scaled by elapsed time, then coarsened by Stepped(). EncodeEndTime() and
 * DecodeEndTime() must keep sharing the same epoch, tick size and mask, or stored end moments
 * would shift.
 */
#include "core/TournamentRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace quorvel {

namespace {

constexpr int kPrizes[] = {1500, 1200, 1000, 800, 600, 500, 400, 300, 200, 100, 50, 20, 10};
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kUnixEpochSeconds = 62'135'596'800;  // 0001-01-01 to 1970-01-01
constexpr uint64_t kLocalMark = uint64_t{1} << 63;
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;

}  // namespace

int TournamentRules::PrizeAmountForIndex(int index) {
    // Clamping gives a negative index the first prize and any index past the table the last one.
    constexpr int last = static_cast<int>(std::size(kPrizes)) - 1;
    return kPrizes[std::clamp(index, 0, last)];
}

std::string TournamentRules::PlacementText(int place) {
    switch (place) {
        case 1:
            return "1st";
        case 2:
            return "2nd";
        case 3:
            return "3rd";
        default:
            // The plain suffix fits places 4 to 20, the range that ENTRIES allows.
            return std::to_string(place) + "th";
    }
}

std::string TournamentRules::TimeRemainingText(int64_t seconds) {
    if (seconds <= 0) return {};
    char text[32];
    // Hours are not wrapped into days: 90061 seconds gives "25:01:01".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

int TournamentRules::Stepped(int s) {
    if (s < 100) return 0;
    if (s < 150) return 100;
    if (s < 300) return 150;
    if (s < 500) return 300;
    return s;
}

int TournamentRules::OpponentScore(int i, int v, int winTrophies, int64_t minutesLeft) {
    // With i = 0, W = 2450 and v = 0 the ceiling is 2450; 240 minutes left gives p = 0.5, raw 1225
    // and a score of 1220.
    const int64_t ceiling = int64_t{49} * winTrophies / ((int64_t{i} + 7) * (i + 7));
    const float p = 1.0f - static_cast<float>(minutesLeft) / PROGRESS_MINUTES;
    // Each step of v adds 2/30 as a head start; the cap at 1 keeps the score from passing the
    // ceiling.
    const float f = std::min(1.0f, p + static_cast<float>(2 * v) / 30.0f);
    // A clock far behind the end gives a large negative share: keep the product in range.
    const float raw = std::clamp(f * static_cast<float>(ceiling), -1e9f, 1e9f);
    const int s = Stepped(static_cast<int>(raw));
    return s - s % 10;
}

std::string TournamentRules::EncodeEndTime(int64_t unixSeconds) {
    const uint64_t ticks = static_cast<uint64_t>(unixSeconds + kUnixEpochSeconds) *
                           static_cast<uint64_t>(kTicksPerSecond);
    // Setting bit 63 makes the signed value negative, hence the minus sign in the text.
    return std::to_string(static_cast<int64_t>((ticks & kTicksMask) | kLocalMark));
}

std::optional<int64_t> TournamentRules::DecodeEndTime(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Checking ptr against end rejects trailing characters, so "12x" is refused rather than read
    // as 12.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    // Drops the two top bits, so only the ticks count.
    const auto ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & kTicksMask);
    return ticks / kTicksPerSecond - kUnixEpochSeconds;
}

}  // namespace quorvel
