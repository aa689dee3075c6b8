#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/BillingService.h"

namespace quorvel {

// The test store's side of the player's account, in its own file: it outlives the game's save,
// as a store account outlives the app. It holds the non-consumables owned and every purchase
// charged but not yet confirmed by the game, which the store delivers again until it is.
class TestBillingAccount {
  public:
    struct Purchase {
        std::string productId;
        ProductType type = ProductType::Consumable;
        std::string transactionId;
        std::string purchaseToken;
        int64_t purchaseTimeMs = 0;
    };

    // Reads the file; a missing one is an empty account. A damaged one is moved aside (with a
    // log line) and the account starts empty, so the store never answers from garbage.
    void Load(const std::string& path);
    // Writes the whole account through a temporary file renamed over the old one, so a kill
    // leaves either the old or the new account. False (with a log line) when the disk refuses.
    bool Save() const;

    Purchase Charge(const std::string& productId, ProductType type, int64_t nowMs);
    // The game has it: a non-consumable becomes owned, the delivery is forgotten.
    void Confirm(const std::string& transactionId);
    const Purchase* Owned(const std::string& productId) const;

    const std::vector<Purchase>& owned() const { return owned_; }
    const std::vector<Purchase>& pending() const { return pending_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int nextOrder_ = 1;
    std::vector<Purchase> owned_;
    std::vector<Purchase> pending_;
};

}  // namespace quorvel
