#pragma once

#include <chrono>
#include <string>

namespace quorvel {

// The developer's frame overlay: what the frames of the last quarter second cost, gathered
// tick by tick and written as the overlay's few lines.
class FrameFigures {
  public:
    // One tick: its work in milliseconds (input, behaviours, drawing), and whether it drew.
    void Add(double workMs, bool drew);
    // Seconds since the first tick added.
    double seconds(std::chrono::steady_clock::time_point now) const;
    std::string Text(int drawnItems, int walkedObjects, size_t sceneObjects) const;

  private:
    std::chrono::steady_clock::time_point start_{};
    int ticks_ = 0;
    int drawn_ = 0;
    double totalMs_ = 0;
    double maxMs_ = 0;
};

}  // namespace quorvel
