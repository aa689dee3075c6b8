/*
 * Holds the fixed table of what each product grants and looks rows up by id. Registration walks
 * Products, while delivery uses Find and IsGrantOnce, so a single row decides a product's store
 * type, its rewards and whether it may be granted again. The table is constant and lives as long
 * as the program, so pointers to its rows stay valid.
 */
#include "monetisation/PurchaseCatalogue.h"

#include "core/StoreKeys.h"

namespace quorvel {

namespace {

using T = ProductType;
using P = OfferPopup;
constexpr const char* kHintsPackFlag = StoreKeys::kHintsPackPurchased;
constexpr const char* kSaleFlag = StoreKeys::kNoAdsSalePurchased;

// id, type, no ads, coins, hints, arrows, rockets, background 3, holiday, flag, closes
constexpr std::array<ProductGrant, 14> kProducts{{
    {"no_ads", T::NonConsumable, true, 0, 0, 0, 0, false, false, nullptr, P::None},
    {"no_ads_exp", T::NonConsumable, true, 0, 0, 0, 0, false, false, nullptr, P::None},
    {"no_ads_and_hints_01", T::NonConsumable, true, 0, 8, 0, 0, false, false, nullptr, P::None},
    {"no_ads_and_hints_01_exp", T::NonConsumable, true, 0, 8, 0, 0, false, false, nullptr, P::None},
    {"no_ads_and_hints_01_sale", T::NonConsumable, true, 0, 8, 0, 0, false, false, kSaleFlag,
     P::RemoveAds},
    {"no_ads_and_hints_02", T::NonConsumable, true, 1000, 5, 5, 5, false, false, nullptr, P::None},
    {"coins_pack_01", T::Consumable, false, 1000, 0, 0, 0, false, false, nullptr, P::None},
    {"coins_pack_02", T::Consumable, false, 2500, 0, 0, 0, false, false, nullptr, P::None},
    {"coins_pack_03", T::Consumable, false, 10000, 0, 0, 0, false, false, nullptr, P::None},
    {"quorvel_hints_pack_01", T::Consumable, false, 500, 3, 0, 0, true, false, kHintsPackFlag,
     P::HintsPack},
    {"quorvel_hints_pack_02", T::Consumable, false, 1000, 5, 0, 0, true, false, nullptr, P::None},
    {"quorvel_hints_pack_03", T::Consumable, false, 2000, 3, 3, 3, true, false, nullptr, P::None},
    {"quorvel_hints_pack_03_sale", T::Consumable, false, 2000, 3, 3, 3, false, false, nullptr,
     P::Milestone},
    {"quorvel_holiday_bundle_2", T::NonConsumable, false, 1000, 5, 0, 0, false, true, nullptr,
     P::HolidayBundle},
}};

}  // namespace

// The array size is part of the return type, so adding a product means changing the count here, in
// the header and on the table.
const std::array<ProductGrant, 14>& PurchaseCatalogue::Products() {
    return kProducts;
}

const ProductGrant* PurchaseCatalogue::Find(const std::string& productId) {
    // The std::string comparison checks characters, not addresses, and is case-sensitive: "No_Ads"
    // finds nothing.
    for (const ProductGrant& p : kProducts)
        if (productId == p.id) return &p;
    return nullptr;
}

bool PurchaseCatalogue::IsGrantOnce(const std::string& productId) {
    const ProductGrant* p = Find(productId);
    // The store type alone decides this. "coins_pack_01" is Consumable and gives false, as does an
    // unknown id.
    return p && p->type == ProductType::NonConsumable;
}

}  // namespace quorvel
