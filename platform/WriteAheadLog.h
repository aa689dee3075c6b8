#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// Reads a SQLite write-ahead log the way SQLite's recovery does, to tell whether recovery will
// take all of it. Recovery keeps the frames up to the last commit before the first frame whose
// checksum chain breaks and silently drops the rest, committed or not.
struct WriteAheadLog {
    bool present = false;
    uint64_t bytes = 0;
    bool headerValid = false;
    int frames = 0;          // complete frames in the file, of any generation
    int validFrames = 0;     // frames whose checksum chain holds, from the start
    int replayedFrames = 0;  // of those, up to and including the last commit: what SQLite keeps
    // A frame of the log's own generation (its salts) behind the one that breaks the chain:
    // writes after a damaged frame, which recovery throws away. The breaking frame alone is what
    // a kill in the middle of a write leaves, and held nothing committed. Frames of an earlier
    // generation, left behind when the log restarted from its beginning, are stale and do not
    // count.
    bool damagedFrames = false;

    // Recovery drops something the log held: a damaged header with frames behind it, or frames
    // of this generation after a damaged one.
    bool LosesWrites() const { return present && bytes > 0 && (!headerValid || damagedFrames); }

    static WriteAheadLog Inspect(const std::string& walPath);
};

}  // namespace quorvel
