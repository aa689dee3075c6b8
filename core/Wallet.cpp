/*
 * Keeps the balances in memory and in the store together, and holds a solved level's reward until
 * it is paid. Balance changes go through Save(), which clamps the value and writes it at once. A
 * reward is parked by StorePendingReward() and leaves through the collect methods or
 * SettlePending(). Removing the pending key along with the payment is what keeps a reward from
 * being paid twice.
 */
#include "core/Wallet.h"

#include <algorithm>

#include "core/RewardRules.h"
#include "core/Saturate.h"
#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "platform/KeyValueStore.h"

namespace quorvel {

void Wallet::Restore() {
    KeyValueStore& store = SaveManager::store();
    if (store.HasKey(StoreKeys::kCoins)) coins = store.GetInt(StoreKeys::kCoins);
    if (store.HasKey(StoreKeys::kHints)) hints = store.GetInt(StoreKeys::kHints);
    if (store.HasKey(StoreKeys::kArrowsHints)) arrowsHints = store.GetInt(StoreKeys::kArrowsHints);
    if (store.HasKey(StoreKeys::kRocketHints)) rocketHints = store.GetInt(StoreKeys::kRocketHints);
}

void Wallet::Save(const char* key, int& field, int64_t value) {
    // The field takes the clamped value before the write, so memory and store agree: 2147483000
    // coins plus 1000 gives 2147483647 in both.
    field = Saturate(value);
    SaveManager::store().SetInt(key, field);
}

void Wallet::AddCoins(int64_t num) {
    Save(StoreKeys::kCoins, coins, coins + num);
}

void Wallet::RemoveCoins(int64_t num) {
    Save(StoreKeys::kCoins, coins, coins - num);
}

void Wallet::AddHints(int64_t num) {
    Save(StoreKeys::kHints, hints, hints + num);
}

void Wallet::AddArrowsHints(int64_t num) {
    Save(StoreKeys::kArrowsHints, arrowsHints, arrowsHints + num);
}

void Wallet::AddRocketHints(int64_t num) {
    Save(StoreKeys::kRocketHints, rocketHints, rocketHints + num);
}

void Wallet::RemoveHint() {
    // A stock already at 0 or below ends at 0; widening first keeps the subtraction from
    // overflowing.
    Save(StoreKeys::kHints, hints, std::max<int64_t>(int64_t{hints} - 1, 0));
}

void Wallet::RemoveArrowsHint() {
    Save(StoreKeys::kArrowsHints, arrowsHints, std::max<int64_t>(int64_t{arrowsHints} - 1, 0));
}

void Wallet::RemoveRocketHint() {
    Save(StoreKeys::kRocketHints, rocketHints, std::max<int64_t>(int64_t{rocketHints} - 1, 0));
}

void Wallet::ResetAll() {
    KeyValueStore::Batch batch(SaveManager::store());
    Save(StoreKeys::kCoins, coins, 0);
    Save(StoreKeys::kHints, hints, 0);
    Save(StoreKeys::kArrowsHints, arrowsHints, 0);
    Save(StoreKeys::kRocketHints, rocketHints, 0);
}

// The return value counts coins only, so hints and the background report 0.
int Wallet::GrantGift(LevelCompleteGift gift, int count) {
    switch (gift) {
        case LevelCompleteGift::NormalHint:
            AddHints(count);
            return 0;
        case LevelCompleteGift::ArrowsHint:
            AddArrowsHints(count);
            return 0;
        case LevelCompleteGift::RocketHint:
            AddRocketHints(count);
            return 0;
        case LevelCompleteGift::Coins25:
        case LevelCompleteGift::Coins40: {
            // Multiplied in 64 bits, then clamped, so a large count cannot wrap into a negative
            // payment.
            const int paid = Saturate(int64_t{RewardRules::GiftCoins(gift)} * count);
            AddCoins(paid);
            return paid;
        }
        case LevelCompleteGift::Background:
            // Owning the background is a flag, so count has no effect here.
            SaveManager::store().SetInt(StoreKeys::BackgroundPurchased(0), 1);
            return 0;
    }
    return 0;
}

void Wallet::StorePendingReward(int levelCoins, std::optional<LevelCompleteGift> gift) {
    KeyValueStore& store = SaveManager::store();
    KeyValueStore::Batch batch(store);
    // The key is written even for 0 coins, so HasPendingCoins() reports a waiting reward, not a
    // positive amount.
    store.SetInt(StoreKeys::kPendingCoins, std::max(levelCoins, 0));
    if (gift)
        store.SetInt(StoreKeys::kPendingGift, static_cast<int>(*gift));
    else
        store.DeleteKey(StoreKeys::kPendingGift);
}

bool Wallet::HasPendingCoins() const {
    return SaveManager::store().HasKey(StoreKeys::kPendingCoins);
}

int Wallet::PendingCoins() const {
    return std::max(SaveManager::store().GetInt(StoreKeys::kPendingCoins), 0);
}

std::optional<LevelCompleteGift> Wallet::PendingGift() const {
    const KeyValueStore& store = SaveManager::store();
    if (!store.HasKey(StoreKeys::kPendingGift)) return std::nullopt;
    const int v = store.GetInt(StoreKeys::kPendingGift);
    // A number outside the enum's range counts as no gift. The bounds rely on NormalHint being the
    // lowest kind and Coins40 the highest, so a kind added beyond them needs the check moved.
    if (v < static_cast<int>(LevelCompleteGift::NormalHint) ||
        v > static_cast<int>(LevelCompleteGift::Coins40))
        return std::nullopt;
    return static_cast<LevelCompleteGift>(v);
}

int Wallet::CollectPendingCoins(int amount) {
    KeyValueStore& store = SaveManager::store();
    // The key's presence is the right to be paid: a second call finds it gone and pays nothing.
    if (!store.HasKey(StoreKeys::kPendingCoins)) return 0;
    // Groups the removal and the payment, so that neither is stored without the other.
    KeyValueStore::Batch batch(store);
    store.DeleteKey(StoreKeys::kPendingCoins);
    AddCoins(std::max(amount, 0));
    return std::max(amount, 0);
}

int Wallet::CollectPendingGift(LevelCompleteGift shown, int count) {
    KeyValueStore& store = SaveManager::store();
    if (!PendingGift()) return 0;
    KeyValueStore::Batch batch(store);
    store.DeleteKey(StoreKeys::kPendingGift);
    // Pays the kind passed in, not the stored one, which served only to show that a gift waits.
    return GrantGift(shown, count);
}

Wallet::Settled Wallet::SettlePending() {
    Settled settled;
    KeyValueStore::Batch batch(SaveManager::store());
    // Read before collecting, because CollectPendingGift() deletes the key. With 25 coins and a
    // NormalHint waiting, the result is 25 coins and that gift, and the hint stock grows by one.
    settled.gift = PendingGift();
    settled.coins = CollectPendingCoins(PendingCoins());
    if (settled.gift) settled.coins += CollectPendingGift(*settled.gift, 1);
    return settled;
}

}  // namespace quorvel
