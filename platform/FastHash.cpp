/*
 * Hashes bytes in shrinking steps: 32-byte blocks, then 8-byte words, then single bytes, so 45
 * bytes take one block, one word and five bytes.
 */
#include "platform/FastHash.h"

#include <cstdio>
#include <cstring>

namespace quorvel {

namespace {

uint64_t Rotl(uint64_t v, int r) {
    // r must stay within 1 to 63, as shifting by 64 is undefined.
    return (v << r) | (v >> (64 - r));
}

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

uint64_t FastHash(const void* data, size_t size, uint64_t seed) {
    constexpr uint64_t k1 = 0x9E3779B185EBCA87ULL, k2 = 0xC2B2AE3D27D4EB4FULL;
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t lanes[4] = {seed + k1 + k2, seed + k2, seed, seed - k1};
    size_t i = 0;
    // Four words at a time, in four independent lanes.
    for (; i + 32 <= size; i += 32)
        for (int l = 0; l < 4; ++l) {
            uint64_t w;
            // memcpy allows unaligned data; words keep the machine's byte order, so hashes differ
            // between endiannesses.
            std::memcpy(&w, p + i + 8 * l, 8);
            lanes[l] = Rotl(lanes[l] + w * k2, 31) * k1;
        }
    // Below 32 bytes the lanes still hold only their seed values.
    uint64_t h = Rotl(lanes[0], 1) + Rotl(lanes[1], 7) + Rotl(lanes[2], 12) + Rotl(lanes[3], 18);
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = Rotl(h ^ (w * k2), 27) * k1 + 0x85EBCA77C2B2AE63ULL;
    }
    for (; i < size; ++i) h = Rotl(h ^ (p[i] * k1), 11) * k2;
    return Mix(h ^ size);
}

std::string HashHex(uint64_t value) {
    // Sixteen digits plus the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace quorvel
