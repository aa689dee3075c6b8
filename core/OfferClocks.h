#pragma once

#include <cstdint>

namespace quorvel {

class KeyValueStore;

// The two timed purchase offers: each runs for LIMITED_PURCHASE_PROMPT_TIME from its start and
// ends early once what it sells is owned.
class OfferClocks {
  public:
    static void StartLimitedOffer(KeyValueStore& store, int32_t now);
    static void StartRemoveAdsOffer(KeyValueStore& store, int32_t now);
    // Seconds left: 0 when never started or already bought, negative once the offer is over.
    static int LimitedOfferTimeRemaining(const KeyValueStore& store, int32_t now);
    static int RemoveAdsOfferTimeRemaining(const KeyValueStore& store, int32_t now);
};

}  // namespace quorvel
