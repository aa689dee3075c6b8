#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// How the local test-advert service behaves: no adverts at all, every advert ready, never an
// advert ready, or a service that never reports its start (the game must keep working either
// way).
enum class TestAdvertMode { Off, Fill, NoFill, NoStart };

// "off", "fill", "nofill", "nostart"; nothing for any other text.
std::optional<TestAdvertMode> ParseTestAdvertMode(std::string_view text);
const char* TestAdvertModeName(TestAdvertMode mode);

}  // namespace quorvel
