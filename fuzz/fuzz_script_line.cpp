// Any text as one line of a script: a command with a sound argument, a blank, or a refusal that
// says why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ScriptLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using quorvel::ScriptCommand;
    std::string_view line(reinterpret_cast<const char*>(data), size);
    ScriptCommand command;
    std::string error;
    if (!quorvel::ScriptLine::Parse(line, command, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const long maxFrames = static_cast<long>(quorvel::ScriptLine::MAX_WAIT_SECONDS * 60);
    if (command.frames < 0 || command.frames > maxFrames) std::abort();
    if (command.kind == ScriptCommand::Kind::Wait && command.arg.empty()) std::abort();
    if (command.seconds < 0 || command.seconds > quorvel::ScriptLine::MAX_ADVANCE_SECONDS)
        std::abort();
    if (command.kind == ScriptCommand::Kind::Advance && command.arg.empty()) std::abort();
    return 0;
}
