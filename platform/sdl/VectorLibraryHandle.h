#pragma once

#include <string>

#include "platform/vector/VectorLibrary.h"

namespace quorvel {

// The vector art library (librsvg and cairo behind libquorvel_vector.so), mapped into the
// process the first time a picture has to be made rather than read from the raster cache.
struct VectorLibraryHandle {
    QuorvelVectorSizeFn size = nullptr;
    QuorvelVectorRenderFn render = nullptr;
    QuorvelRoundedRectFn roundedRect = nullptr;
    QuorvelPaintFn paint = nullptr;

    // The library, loaded now if need be (`why` goes into the log line that says so); null when
    // it cannot be loaded, which is logged once.
    static const VectorLibraryHandle* Get(const std::string& why);
    // Whether this process has loaded it.
    static bool loaded();
};

}  // namespace quorvel
