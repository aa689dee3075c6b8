#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel {

// A fast 64-bit checksum of bytes: it tells contents apart and finds damage, and is no defence
// against anyone who wants a collision.
uint64_t FastHash(const void* data, size_t size, uint64_t seed = 0);
// 16 lower-case hex digits.
std::string HashHex(uint64_t value);

}  // namespace quorvel
