/*
 * Starts two timed offers by storing the current time, and works out what is left from that stored
 * start at each call, so nothing has to tick.
 */
#include "core/OfferClocks.h"

#include "core/Constants.h"
#include "core/Saturate.h"
#include "core/StoreKeys.h"
#include "platform/KeyValueStore.h"

namespace quorvel {

namespace {

int TimeRemaining(const KeyValueStore& store, const char* startKey, const char* boughtKey,
                  int32_t now) {
    if (!store.HasKey(startKey) || store.HasKey(boughtKey)) return 0;
    // Widened to 64 bits first, so that start plus duration cannot overflow an int before Saturate
    // narrows the result.
    return Saturate(int64_t{store.GetInt(startKey)} + Constants::LIMITED_PURCHASE_PROMPT_TIME -
                    now);
}

}  // namespace

// A second call overwrites the stored start and so restarts the clock.
void OfferClocks::StartLimitedOffer(KeyValueStore& store, int32_t now) {
    store.SetInt(StoreKeys::kLimitedOfferStart, now);
}

void OfferClocks::StartRemoveAdsOffer(KeyValueStore& store, int32_t now) {
    store.SetInt(StoreKeys::kRemoveAdsOfferStart, now);
}

int OfferClocks::LimitedOfferTimeRemaining(const KeyValueStore& store, int32_t now) {
    return TimeRemaining(store, StoreKeys::kLimitedOfferStart, StoreKeys::kHintsPackPurchased, now);
}

int OfferClocks::RemoveAdsOfferTimeRemaining(const KeyValueStore& store, int32_t now) {
    return TimeRemaining(store, StoreKeys::kRemoveAdsOfferStart, StoreKeys::kNoAds, now);
}

}  // namespace quorvel
