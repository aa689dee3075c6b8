#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Finds the folder that holds the game's read-only data (content/ and assets/): beside an installed
// binary first, then the folder QUORVEL_DATA_ROOT names, then the source tree when the binary runs
// from its own build tree.
class DataRoot {
  public:
    struct Places {
        std::string exeDir;     // folder of the running binary; empty when unknown
        std::string fromBin;    // the data folder relative to the binary's folder
        std::string envRoot;    // QUORVEL_DATA_ROOT; empty when unset
        std::string buildDir;   // the build tree this binary was built in
        std::string sourceDir;  // the source tree that build came from
    };

    // The first place that holds the data; otherwise nullopt and a one-line error naming every
    // place looked at.
    static std::optional<std::string> Find(const Places& places, std::string& error);
    // The places for this process.
    static Places ForThisProcess();
    static bool Holds(const std::string& dir);
};

}  // namespace quorvel
