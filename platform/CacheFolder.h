#pragma once

#include <string>

namespace quorvel {

// Where caches live: $XDG_CACHE_HOME/quorvel, else ~/.cache/quorvel, and in it one folder per
// build of the program (a new build may rasterise, lay out or check content differently, so it
// never reads what another build wrote).
class CacheFolder {
  public:
    // Empty when neither variable is set.
    static std::string DefaultRoot();
    // root/build-<id of this program's file>; empty for an empty root.
    static std::string ForThisBuild(const std::string& root);
};

}  // namespace quorvel
