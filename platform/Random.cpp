#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

// Drawn from the raw engine output rather than the standard distributions, whose results differ
// between standard libraries: a seed must replay the same game everywhere.
int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejecting the top partial block keeps every value equally likely.
    uint64_t limit = std::numeric_limits<uint64_t>::max() -
                     (std::numeric_limits<uint64_t>::max() % span + 1) % span;
    uint64_t draw;
    do {
        draw = engine_();
    } while (draw > limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (std::isnan(minInclusive) || std::isnan(maxInclusive)) return minInclusive;
    // 24 bits over (2^24 - 1) reach both ends exactly.
    double unit = static_cast<double>(engine_() >> 40) / 16777215.0;
    // In double, the span of two extreme floats cannot overflow.
    auto value = static_cast<float>(minInclusive + (double{maxInclusive} - minInclusive) * unit);
    // Rounding must not step outside the bounds; reversed bounds behave as an interpolation.
    return std::clamp(value, std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

}  // namespace quorvel
