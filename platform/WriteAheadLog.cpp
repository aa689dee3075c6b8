/*
 * Loads a SQLite log into memory and follows its checksum chain to count the frames that hold.
 * Inspect checks the header, whose sums seed the first frame; each good frame's sums then seed the
 * next. After the first failure the chain stays broken, and later frames are examined only for
 * their salts. Every early return leaves the fields as filled so far, with headerValid still
 * false.
 */
#include "platform/WriteAheadLog.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace quorvel {

namespace {

constexpr uint32_t kMagic = 0x377f0682;  // low bit: checksums over big-endian words
constexpr uint32_t kVersion = 3007000;
constexpr size_t kHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;

uint32_t BigEndian(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint32_t LittleEndian(const unsigned char* p) {
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[0]};
}

// SQLite's running checksum over 8-byte steps.
void Checksum(bool bigEndian, const unsigned char* data, size_t bytes, uint32_t sum[2]) {
    // The second sum uses the first one already updated: from (0, 0), the words 1 and 2 give (1,
    // 3). Additions wrap at 32 bits. Callers pass multiples of 8 bytes, so no tail is left over.
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
        const uint32_t a = bigEndian ? BigEndian(data + i) : LittleEndian(data + i);
        const uint32_t b = bigEndian ? BigEndian(data + i + 4) : LittleEndian(data + i + 4);
        sum[0] += a + sum[1];
        sum[1] += b + sum[0];
    }
}

}  // namespace

WriteAheadLog WriteAheadLog::Inspect(const std::string& walPath) {
    WriteAheadLog wal;
    std::ifstream in(walPath, std::ios::binary);
    if (!in) return wal;
    wal.present = true;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    wal.bytes = bytes.size();
    if (bytes.size() < kHeaderBytes) return wal;

    const unsigned char* h = bytes.data();
    const uint32_t magic = BigEndian(h);
    const uint32_t pageSize = BigEndian(h + 8);
    // Masking the low bit accepts both byte orders of the checksum. The page size must be a power
    // of two from 512 to 65536.
    if ((magic & ~1u) != kMagic || BigEndian(h + 4) != kVersion || pageSize < 512 ||
        pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return wal;
    const bool bigEndian = magic & 1;
    uint32_t sum[2] = {0, 0};
    Checksum(bigEndian, h, 24, sum);
    if (sum[0] != BigEndian(h + 24) || sum[1] != BigEndian(h + 28)) return wal;
    wal.headerValid = true;

    const size_t frameBytes = kFrameHeaderBytes + pageSize;
    // Division drops an incomplete last frame: 10000 bytes with 4096-byte pages give 9968 / 4120,
    // so 2 frames.
    wal.frames = static_cast<int>((bytes.size() - kHeaderBytes) / frameBytes);
    bool chainHolds = true;
    for (int i = 0; i < wal.frames; ++i) {
        const unsigned char* f = h + kHeaderBytes + static_cast<size_t>(i) * frameBytes;
        const bool ownGeneration = std::memcmp(f + 8, h + 16, 8) == 0;
        if (chainHolds) {
            // Worked on a copy, so that sum moves on only once the frame is accepted.
            uint32_t next[2] = {sum[0], sum[1]};
            // The sum covers the page number, the commit field and the page itself; the salts are
            // compared separately and the stored checksum is left out.
            Checksum(bigEndian, f, 8, next);
            Checksum(bigEndian, f + kFrameHeaderBytes, pageSize, next);
            if (ownGeneration && BigEndian(f) != 0 && next[0] == BigEndian(f + 16) &&
                next[1] == BigEndian(f + 20)) {
                sum[0] = next[0];
                sum[1] = next[1];
                wal.validFrames = i + 1;
                // A nonzero value here marks a commit. With three good frames and a commit only in
                // the second, validFrames is 3 and replayedFrames 2.
                if (BigEndian(f + 4) != 0) wal.replayedFrames = i + 1;  // a commit frame
                continue;
            }
            chainHolds = false;
            // The frame that breaks the chain may only be torn: a kill in the middle of writing
            // it, before its transaction committed, which recovery rightly drops. Only frames of
            // this generation behind it say committed writes are lost.
            continue;
        }
        if (ownGeneration) wal.damagedFrames = true;
    }
    return wal;
}

}  // namespace quorvel
