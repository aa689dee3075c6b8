#include "platform/services/EventSink.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/Log.h"

namespace quorvel {

void FileEventSink::Record(const nlohmann::json& event) {
    // Text from the player (a tournament name) may not be valid UTF-8; a bad byte must not
    // throw out of the game, so it is replaced.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Opened per event: events are rare, and each line is on the disk before Record returns.
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    if (!out) {
        Log::Error("Event sink: cannot open " + path_ + ": " + std::strerror(errno));
        return;
    }
    out << line << '\n';
    out.flush();
    if (!out) Log::Error("Event sink: cannot write to " + path_);
}

}  // namespace quorvel
