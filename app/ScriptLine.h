#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// One line of a script as a command, read without touching the game, so that what a line means
// is decided in one place and can be tried on any text.
struct ScriptCommand {
    enum class Kind {
        None,
        Wait,
        Tap,
        Press,
        Release,
        Type,
        Key,
        Screenshot,
        Window,
        State,
        Store,
        Catalogue,
        Quit,
        Advance,
        Frames
    };
    Kind kind = Kind::None;     // None: a blank line or a comment
    std::string arg;            // the object, letters, key or file
    long frames = 0;            // Wait: whole frames at 60 a second
    int width = 0, height = 0;  // Window: the size in pixels
    long seconds = 0;           // Advance: whole seconds the wall clock jumps ahead
};

class ScriptLine {
  public:
    static constexpr double MAX_WAIT_SECONDS = 86400;
    // Ten years of 365 days.
    static constexpr long MAX_ADVANCE_SECONDS = 315360000;

    // False with `error` (without the line number) for a line that is not a command.
    static bool Parse(std::string_view line, ScriptCommand& out, std::string& error);
    // Every command word.
    static std::vector<std::string_view> Commands();
};

}  // namespace quorvel
