/*
 * Filters lines by one process-wide level, kept atomic so threads can read and set it without a
 * lock.
 */
#include "platform/services/VantorLog.h"

#include <atomic>

#include "platform/Log.h"

namespace quorvel {

namespace {
std::atomic<VantorLog::Level> current{VantorLog::Level::Minimal};

bool Wanted(VantorLog::Level level) {
    const VantorLog::Level set = current.load();
    // With Minimal (1) set, a Verbose line (2) is dropped. None needs its own test, since a None
    // line would pass 0 <= 0.
    return set != VantorLog::Level::None && static_cast<int>(level) <= static_cast<int>(set);
}
}  // namespace

void VantorLog::Log(std::string_view message, Level level) {
    if (Wanted(level)) Log::Info(message);
}

void VantorLog::LogError(std::string_view message, Level level) {
    if (Wanted(level)) Log::Error(message);
}

void VantorLog::SetLevel(Level level) {
    current = level;
}

VantorLog::Level VantorLog::level() {
    return current;
}

}  // namespace quorvel
