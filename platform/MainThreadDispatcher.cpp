/*
 * A mutex-guarded queue of callbacks, emptied by swapping it out whole under the lock.
 */
#include "platform/MainThreadDispatcher.h"

namespace quorvel {

MainThreadDispatcher& MainThreadDispatcher::Main() {
    static MainThreadDispatcher main;
    return main;
}

void MainThreadDispatcher::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The callbacks run after the lock is released, so they can call Post without deadlocking.
        batch.swap(queue_);
    }
    for (auto& work : batch) work();
    return batch.size();
}

void MainThreadDispatcher::Clear() {
    // Declared outside the locked block, so the callbacks and their captures are destroyed
    // unlocked.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(queue_);
    }
}

size_t MainThreadDispatcher::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

}  // namespace quorvel
