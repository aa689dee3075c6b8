#pragma once

#include <cstdint>

namespace quorvel {

class KeyValueStore;

// A counted kind of rewarded advert: a few a window, the window opening with the first paid
// advert and lasting 20 hours. Hint adverts and claim adverts each have one.
class AdvertAllowance {
  public:
    static constexpr int WINDOW_SECONDS = 72000;  // 20 hours

    static AdvertAllowance Hints();
    static AdvertAllowance Claims();

    // A paid advert: one fewer left, or a new window with the limit less this one.
    void Count(KeyValueStore& store, int32_t now) const;
    // Ends a window whose time is up; true when it did.
    bool ExpireIfOver(KeyValueStore& store, int32_t now) const;
    // No advert may be watched until the window ends.
    bool Exhausted(const KeyValueStore& store) const;
    bool HasWindow(const KeyValueStore& store) const;
    // Seconds until the window ends; 0 without a window.
    int64_t SecondsLeft(const KeyValueStore& store, int32_t now) const;

    const char* resetKey;
    const char* leftKey;
    int limit;
};

}  // namespace quorvel
