#pragma once

#include <string>

#include "core/ContentLoader.h"

namespace quorvel {

// The checked catalogue kept in the cache folder, so that a start whose level files are the
// same as last time reads it back instead of parsing and checking every level again: start-up
// then grows with the catalogue by reading it, not by checking it.
//
// Filed by the content hash of every level file (and the assets folder) for this build of the
// program; a damaged file or one for other content is loaded afresh and replaced. A picture
// whose image has gone since is a fault the full check names, so the check runs again then.
class CatalogueCache {
  public:
    // As ContentLoader::LoadCatalogue; `cacheRoot` empty: no cache.
    static CatalogueLoadResult Load(const std::string& contentDir, const std::string& assetsDir,
                                    const std::string& cacheRoot);
};

}  // namespace quorvel
