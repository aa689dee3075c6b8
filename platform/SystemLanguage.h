#pragma once

#include <optional>
#include <string>

namespace quorvel {

// The device's interface language as an ISO 639 code in lower case ("pt", "zh"), from the
// locale environment (LC_ALL, LC_MESSAGES, LANG in that order); "" when none is set or it is
// the C locale.
class SystemLanguage {
  public:
    static std::string Get();
    // Fixes the answer for tests; nullopt goes back to the environment.
    static void Override(std::optional<std::string> language);
};

}  // namespace quorvel
