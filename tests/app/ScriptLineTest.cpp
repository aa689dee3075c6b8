/*
 * Checks the parser that turns one script line into a ScriptCommand, without starting the game.
 * One table holds lines that must parse, with the kind, argument and frames they give; the other
 * holds lines that must fail, with a piece of the error text. Parse tells the two apart by its
 * return value.
 */
#include <gtest/gtest.h>

#include "app/ScriptLine.h"

namespace quorvel {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptLine, ReadsEachCommandWithItsArgument) {
    struct Case {
        const char* line;
        Kind kind;
        // The rest of the line with the space around it trimmed: a leading tab, a run of spaces
        // and a trailing carriage return vanish, while the space inside HEAD OVER stays.
        const char* arg;
        // Set by wait at 60 frames a second: 1.5 s gives 90, and 0.01 s, only 0.6 of a frame,
        // still gives 1. Advance leaves it 0.
        long frames;
    } cases[] = {
        {"", Kind::None, "", 0},
        {"   # a comment", Kind::None, "", 0},
        {"wait 1.5", Kind::Wait, "1.5", 90},
        {"\twait   0.01\r", Kind::Wait, "0.01", 1},
        {"tap PuzzlePanel/HintPanel/hintButton", Kind::Tap, "PuzzlePanel/HintPanel/hintButton", 0},
        {"press homeButton", Kind::Press, "homeButton", 0},
        {"release", Kind::Release, "", 0},
        {"type HEAD OVER", Kind::Type, "HEAD OVER", 0},
        {"key Backspace", Kind::Key, "Backspace", 0},
        {"screenshot out/menu.png", Kind::Screenshot, "out/menu.png", 0},
        {"window 1536x2048", Kind::Window, "1536x2048", 0},
        {"state", Kind::State, "", 0},
        {"store", Kind::Store, "", 0},
        {"catalogue", Kind::Catalogue, "", 0},
        {"quit", Kind::Quit, "", 0},
        {"advance 86400", Kind::Advance, "86400", 0},
        {"frames", Kind::Frames, "", 0},
    };
    for (const Case& c : cases) {
        // A fresh command for each line, so a value left by the line before cannot pass a check.
        ScriptCommand command;
        std::string error;
        ASSERT_TRUE(ScriptLine::Parse(c.line, command, error)) << c.line << ": " << error;
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.arg, c.arg) << c.line;
        EXPECT_EQ(command.frames, c.frames) << c.line;
    }
    ScriptCommand window;
    std::string error;
    ASSERT_TRUE(ScriptLine::Parse("window 1920x1080", window, error)) << error;
    EXPECT_EQ(window.width, 1920);
    EXPECT_EQ(window.height, 1080);
    // Both ends of the range are accepted: 0, and 315360000, which is 3650 days of 86400 s. The
    // table of refusals holds the next second up.
    for (auto [line, seconds] : {std::pair{"advance 0", 0L}, std::pair{"advance 86400", 86400L},
                                 std::pair{"advance 315360000", 315360000L}}) {
        ScriptCommand advance;
        ASSERT_TRUE(ScriptLine::Parse(line, advance, error)) << line << ": " << error;
        EXPECT_EQ(advance.seconds, seconds) << line;
    }
}

TEST(ScriptLine, RefusesWhatIsNotACommand) {
    struct Case {
        const char* line;
        // Only a part of the message, often just the quoted argument. The numbers cover separate
        // traps: 1e400 is too large for a double, the twenty-digit advance too large for 64 bits,
        // and 0x1920 is a window of zero width, not a hexadecimal number.
        const char* error;
    } cases[] = {
        {"fly away", "unknown command 'fly'"},
        {"Wait 1", "unknown command 'Wait'"},
        {"wait", "wait needs a number of seconds"},
        {"wait soon", "wait needs a number of seconds, not 'soon'"},
        {"wait -1", "not '-1'"},
        {"wait nan", "not 'nan'"},
        {"wait 1e400", "not '1e400'"},
        {"wait 86401", "not '86401'"},
        {"tap", "tap needs an object name"},
        {"press", "press needs an object name"},
        {"type   ", "type needs letters"},
        {"screenshot", "screenshot needs a file name"},
        {"window", "window needs a size"},
        {"window 1080", "not '1080'"},
        {"window 0x1920", "not '0x1920'"},
        {"window 1080x-5", "not '1080x-5'"},
        {"window 99999x1920", "not '99999x1920'"},
        {"window 1080x1920x3", "not '1080x1920x3'"},
        {"advance", "advance needs a whole number of seconds"},
        {"advance -60", "not '-60'"},
        {"advance +60", "not '+60'"},
        {"advance 1.5", "not '1.5'"},
        {"advance 1e5", "not '1e5'"},
        {"advance 0x10", "not '0x10'"},
        {"advance 60 s", "not '60 s'"},
        {"advance 315360001", "not '315360001'"},
        {"advance 99999999999999999999", "not '99999999999999999999'"},
    };
    for (const Case& c : cases) {
        ScriptCommand command;
        std::string error;
        EXPECT_FALSE(ScriptLine::Parse(c.line, command, error)) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
    }
}

}  // namespace
}  // namespace quorvel
