/*
 * Adds up the cost of successive ticks and formats their average and peak with the scene counts
 * passed in; a new measuring period starts from a fresh object.
 */
#include "app/FrameFigures.h"

#include <algorithm>
#include <cstdio>

namespace quorvel {

void FrameFigures::Add(double workMs, bool drew) {
    if (ticks_ == 0) start_ = std::chrono::steady_clock::now();
    ++ticks_;
    if (drew) ++drawn_;
    totalMs_ += workMs;
    maxMs_ = std::max(maxMs_, workMs);
}

double FrameFigures::seconds(std::chrono::steady_clock::time_point now) const {
    // Before the first Add, start_ holds no real time to measure from.
    if (ticks_ == 0) return 0;
    return std::chrono::duration<double>(now - start_).count();
}

std::string FrameFigures::Text(int drawnItems, int walkedObjects, size_t sceneObjects) const {
    char text[256];
    // The average is over ticks, drawn or not: 30 ms over 15 ticks shows 2.00 even if 3 drew.
    std::snprintf(text, sizeof text,
                  "frame %.2f ms (max %.2f), %d of %d ticks drawn\n"
                  "drawn items %d\n"
                  "scene objects %zu (%d walked)",
                  ticks_ ? totalMs_ / ticks_ : 0.0, maxMs_, drawn_, ticks_, drawnItems,
                  sceneObjects, walkedObjects);
    return text;
}

}  // namespace quorvel
