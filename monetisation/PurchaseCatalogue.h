#pragma once

#include <array>
#include <string>

#include "platform/services/BillingService.h"

namespace quorvel {

// The offer popup a delivered product closes.
enum class OfferPopup { None, HintsPack, RemoveAds, Milestone, HolidayBundle };

// What one product of the catalogue grants when it is delivered normally.
struct ProductGrant {
    const char* id;
    ProductType type;
    bool noAds;
    int coins, hints, arrowsHints, rocketHints;
    bool background3;
    bool holiday;         // the holiday backgrounds and the three Christmas packs
    const char* flagKey;  // stored as 1, or null
    OfferPopup closes;
};

// The fourteen products, in the order they are registered with the store.
class PurchaseCatalogue {
  public:
    static const std::array<ProductGrant, 14>& Products();
    // Null for an id outside the catalogue; ids match exactly.
    static const ProductGrant* Find(const std::string& productId);
    // The six no-ads products and the holiday bundle: granted once per install, then only
    // restored.
    static bool IsGrantOnce(const std::string& productId);
};

}  // namespace quorvel
