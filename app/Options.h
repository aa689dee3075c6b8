#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/services/TestAdvertMode.h"

namespace quorvel {

struct Options {
    bool headless = false;
    std::string dataDir;        // empty: the user's data folder
    std::optional<double> now;  // fixed UTC start moment
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string script;                         // file, "-" for stdin, empty for none
    TestAdvertMode ads = TestAdvertMode::Fill;  // how the local test adverts behave
    bool help = false;
    bool frameStats = false;  // the developer's frame figures over a window

    // Returns false with a message for a bad command line.
    static bool Parse(int argc, char** argv, Options& out, std::string& error);
    static const char* Usage();
    // $XDG_DATA_HOME/quorvel, else ~/.local/share/quorvel.
    static std::string DefaultDataDir();
};

}  // namespace quorvel
