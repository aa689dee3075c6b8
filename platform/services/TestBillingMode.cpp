/*
 * Maps test-store modes to and from their text names through one table that both directions
 * search.
 */
#include "platform/services/TestBillingMode.h"

#include <array>
#include <utility>

namespace quorvel {

namespace {

// A new mode needs a row here and a larger array size; without a row its text parses to nothing
// and its name comes back empty.
constexpr std::array<std::pair<TestBillingMode, const char*>, 6> kNames{{
    {TestBillingMode::Ok, "ok"},
    {TestBillingMode::Cancel, "cancel"},
    {TestBillingMode::Decline, "decline"},
    {TestBillingMode::Pending, "pending"},
    {TestBillingMode::Unavailable, "unavailable"},
    {TestBillingMode::Slow, "slow"},
}};

}  // namespace

std::optional<TestBillingMode> ParseTestBillingMode(std::string_view text) {
    for (const auto& [mode, name] : kNames)
        if (text == name) return mode;
    return std::nullopt;
}

const char* TestBillingModeName(TestBillingMode mode) {
    for (const auto& [m, name] : kNames)
        if (m == mode) return name;
    return "";
}

}  // namespace quorvel
