#pragma once

#include <string_view>

namespace quorvel {

// The publisher's logger: a line goes to the platform log when its level is within the one set
// (None for a line silences nothing; None as the setting silences everything).
class VantorLog {
  public:
    enum class Level { None = 0, Minimal = 1, Verbose = 2 };

    static void Log(std::string_view message, Level level);
    static void LogError(std::string_view message, Level level);
    // Lines above this level are dropped; Minimal until set.
    static void SetLevel(Level level);
    static Level level();
};

}  // namespace quorvel
