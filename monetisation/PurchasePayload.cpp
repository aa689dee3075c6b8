/*
 * Converts product types to names for display and from the store's integers, with Unknown as the
 * fallback in both directions.
 */
#include "monetisation/PurchasePayload.h"

namespace quorvel {

const char* VantorProductTypeName(VantorProductType type) {
    switch (type) {
        case VantorProductType::Consumable:
            return "Consumable";
        case VantorProductType::NonConsumable:
            return "NonConsumable";
        case VantorProductType::Subscription:
            return "Subscription";
        case VantorProductType::Unknown:
            break;
    }
    return "Unknown";
}

VantorProductType VantorProductTypeFrom(int storeType) {
    // The range is checked before the cast, so -1 and 3 both become Unknown instead of unnamed
    // enum values.
    if (storeType < 0 || storeType > 2) return VantorProductType::Unknown;
    return static_cast<VantorProductType>(storeType);
}

}  // namespace quorvel
