#pragma once

#include <cstdint>
#include <optional>

#include "core/LevelCompleteGift.h"

namespace quorvel {

class KeyValueStore;

// The coin balance and the three hint stocks, each written to its key on every change, and the
// reward of a solved level that has not reached them yet. The store in use comes from
// SaveManager at each call, so a test can install its own.
class Wallet {
  public:
    int coins = 0;
    int hints = 0;
    int arrowsHints = 0;
    int rocketHints = 0;

    // Reads the balances back from the store (absent keys keep their value).
    void Restore();
    void AddCoins(int64_t num);
    // No lower limit: whoever spends checks the balance first.
    void RemoveCoins(int64_t num);
    void AddHints(int64_t num);
    void AddArrowsHints(int64_t num);
    void AddRocketHints(int64_t num);
    // Never below 0.
    void RemoveHint();
    void RemoveArrowsHint();
    void RemoveRocketHint();
    void ResetAll();

    // Grants count of a level gift: hints to their stock, coins to the balance, the
    // background to the owned backgrounds. Returns the coins it paid.
    int GrantGift(LevelCompleteGift gift, int count);

    // A solved level's coins (and its gift, when one was earned) wait here from the moment the
    // level is stored as done; write it in the same batch as the progress.
    void StorePendingReward(int levelCoins, std::optional<LevelCompleteGift> gift);
    bool HasPendingCoins() const;
    int PendingCoins() const;
    std::optional<LevelCompleteGift> PendingGift() const;
    // Pays amount in place of the waiting coins (a claim advert pays more than the level's
    // coins) and clears them, in one write. Nothing is paid when no coins wait: 0.
    int CollectPendingCoins(int amount);
    // Pays the gift the player was shown count times, if one still waits, and clears it; the
    // coins it paid. The stored kind only matters when a restart settles it.
    int CollectPendingGift(LevelCompleteGift shown, int count);
    struct Settled {
        int coins = 0;
        std::optional<LevelCompleteGift> gift;
    };
    // Pays whatever still waits, once, with no advert multiplier.
    Settled SettlePending();

  private:
    void Save(const char* key, int& field, int64_t value);
};

}  // namespace quorvel
