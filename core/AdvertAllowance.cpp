/*
 * Keeps one kind of advert's count in two stored integers: when the window ends and how many
 * adverts are left. The reset key's presence alone says that a window is open. Exhausted looks at
 * no clock, so it stays true past the end of the window until ExpireIfOver has deleted that key.
 */
#include "core/AdvertAllowance.h"

#include "core/Constants.h"
#include "core/Saturate.h"
#include "core/StoreKeys.h"
#include "platform/KeyValueStore.h"

namespace quorvel {

AdvertAllowance AdvertAllowance::Hints() {
    return {StoreKeys::kHintAdvertResetTime, StoreKeys::kHintAdvertsLeft,
            Constants::RV_DAILY_LIMIT};
}

AdvertAllowance AdvertAllowance::Claims() {
    return {StoreKeys::kClaimAdvertResetTime, StoreKeys::kClaimAdvertsLeft,
            Constants::RV_LC_DAILY_LIMIT};
}

void AdvertAllowance::Count(KeyValueStore& store, int32_t now) const {
    if (store.HasKey(resetKey)) {
        store.SetInt(leftKey, Saturate(int64_t{store.GetInt(leftKey)} - 1));
    } else {
        KeyValueStore::Batch batch(store);
        // Added in 64 bits, so a late clock cannot overflow before Saturate narrows the sum.
        store.SetInt(resetKey, Saturate(int64_t{now} + WINDOW_SECONDS));
        // A limit of 3 leaves 2 after this advert.
        store.SetInt(leftKey, limit - 1);
    }
}

bool AdvertAllowance::ExpireIfOver(KeyValueStore& store, int32_t now) const {
    if (!store.HasKey(resetKey) || SecondsLeft(store, now) > 0) return false;
    store.DeleteKey(resetKey);
    return true;
}

bool AdvertAllowance::Exhausted(const KeyValueStore& store) const {
    return store.HasKey(resetKey) && store.GetInt(leftKey) <= 0;
}

bool AdvertAllowance::HasWindow(const KeyValueStore& store) const {
    return store.HasKey(resetKey);
}

int64_t AdvertAllowance::SecondsLeft(const KeyValueStore& store, int32_t now) const {
    if (!store.HasKey(resetKey)) return 0;
    return int64_t{store.GetInt(resetKey)} - now;
}

}  // namespace quorvel
