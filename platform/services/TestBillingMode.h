#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// How the local test store answers: ok (a purchase goes through), cancel (the player backs out),
// decline (the payment is refused), pending (the payment never clears), unavailable (billing
// never starts), slow (everything takes a few seconds).
enum class TestBillingMode { Ok, Cancel, Decline, Pending, Unavailable, Slow };

// "ok", "cancel", "decline", "pending", "unavailable", "slow"; nothing for any other text.
std::optional<TestBillingMode> ParseTestBillingMode(std::string_view text);
const char* TestBillingModeName(TestBillingMode mode);

}  // namespace quorvel
