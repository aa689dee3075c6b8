#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace quorvel {

// Hands work from the outside services' threads back to the main thread: any thread may post,
// the frame loop runs what was posted once a frame, between the updates and the drawing.
class MainThreadDispatcher {
  public:
    // The one the frame loop drains.
    static MainThreadDispatcher& Main();

    void Post(std::function<void()> work);
    // Runs what was posted before the call; work posted meanwhile waits for the next frame, so a
    // callback that posts again cannot hold a frame forever.
    size_t Drain();
    // Drops what is queued without running it (at quit).
    void Clear();
    size_t Pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace quorvel
