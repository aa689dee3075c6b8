/*
 * Turns one line of script text into a ScriptCommand, with no knowledge of the running game. A
 * table gives each command word its kind and the argument it needs; Parse looks the word up there,
 * then checks numbers and sizes so that the caller receives values already in range.
 */
#include "app/ScriptLine.h"

#include <cmath>
#include <cstdlib>

#include "app/Options.h"

namespace quorvel {

namespace {

using Kind = ScriptCommand::Kind;
// `needs` does two jobs: non-null makes the argument compulsory, and its text completes the error,
// as in "tap needs an object name".
struct Word {
    std::string_view name;
    Kind kind;
    const char* needs;  // what the argument is, or null for none
};
// In the order --help and the man page list them.
constexpr Word kWords[] = {
    {"wait", Kind::Wait, "a number of seconds"},
    {"advance", Kind::Advance, "a whole number of seconds"},
    {"tap", Kind::Tap, "an object name"},
    {"press", Kind::Press, "an object name"},
    {"release", Kind::Release, nullptr},
    {"type", Kind::Type, "letters"},
    {"key", Kind::Key, "a key name"},
    {"screenshot", Kind::Screenshot, "a file name"},
    {"window", Kind::Window, "a size like 1080x1920"},
    {"state", Kind::State, nullptr},
    {"store", Kind::Store, nullptr},
    {"catalogue", Kind::Catalogue, nullptr},
    {"quit", Kind::Quit, nullptr},
    {"frames", Kind::Frames, nullptr},
};

}  // namespace

// The views point at string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> ScriptLine::Commands() {
    std::vector<std::string_view> names;
    for (const Word& w : kWords) names.push_back(w.name);
    return names;
}

bool ScriptLine::Parse(std::string_view line, ScriptCommand& out, std::string& error) {
    // Clears what an earlier line left in `out`, so a skipped line returns true with a default
    // command.
    out = {};
    // Dropping '\r' lets scripts with Windows line ends work.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') return true;
    line.remove_prefix(start);
    std::string_view command = line.substr(0, line.find(' '));
    std::string_view rest = line.substr(command.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::string arg(rest);

    const Word* word = nullptr;
    for (const Word& w : kWords)
        if (w.name == command) word = &w;
    if (!word) {
        error = "unknown command '" + std::string(command) + "'";
        return false;
    }
    if (word->needs && arg.empty()) {
        error = std::string(command) + " needs " + word->needs;
        return false;
    }
    if (word->kind == Kind::Wait) {
        char* end = nullptr;
        double seconds = std::strtod(arg.c_str(), &end);
        // Text left after the number, as in "2x", is refused. The negated comparison also catches
        // NaN, which `seconds < 0` would let through.
        if (*end != '\0' || !(seconds >= 0) || seconds > MAX_WAIT_SECONDS) {
            error = "wait needs a number of seconds, not '" + arg + "'";
            return false;
        }
        // Sixty frames make a second, rounded to the nearest: 0.5 gives 30 and 0.01 gives 1.
        out.frames = std::lround(seconds * 60.0);
    }
    if (word->kind == Kind::Advance) {
        // Digits only: no sign, fraction, exponent or spaces, and never past the limit.
        long seconds = 0;
        // Nine digits reach at most 999999999, which fits even a 32-bit long, so the sum below
        // cannot overflow.
        bool ok = arg.size() <= 9;
        for (char c : arg) {
            if (c < '0' || c > '9') ok = false;
            if (ok) seconds = seconds * 10 + (c - '0');
        }
        if (!ok || seconds > MAX_ADVANCE_SECONDS) {
            error = "advance needs a whole number of seconds, not '" + arg + "'";
            return false;
        }
        out.seconds = seconds;
    }
    if (word->kind == Kind::Window && !Options::ParseSize(arg, out.width, out.height)) {
        error = "window needs a size like 1080x1920, not '" + arg + "'";
        return false;
    }
    // Set last, so a refused line does not carry the kind of its command.
    out.kind = word->kind;
    out.arg = arg;
    return true;
}

}  // namespace quorvel
