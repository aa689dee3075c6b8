#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorvel {

// Stored numbers are 32-bit; sums of nonsense values saturate instead of overflowing.
inline int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace quorvel
