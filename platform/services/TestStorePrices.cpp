/*
 * Looks products up in a fixed list and turns US cents into a price for a locale. Localise takes
 * cents rather than a product id, so a caller gets them from BaseCents first, and an id that is
 * not listed ends up as a zero price. Text and amount are both built from one rounded integer, so
 * they cannot disagree.
 */
#include "platform/services/TestStorePrices.h"

#include <array>
#include <cmath>
#include <string_view>

namespace quorvel {

namespace {

struct Listing {
    const char* id;
    int cents;
    const char* title;
};

// The array size must equal the number of rows: a missing row would compile but leave a null id,
// which the lookups cannot compare with a string.
constexpr std::array<Listing, 14> kListings{{
    {"no_ads", 299, "Remove Ads"},
    {"no_ads_exp", 499, "Remove Ads"},
    {"no_ads_and_hints_01", 399, "Remove Ads + 8 Hints"},
    {"no_ads_and_hints_01_exp", 599, "Remove Ads + 8 Hints"},
    {"no_ads_and_hints_01_sale", 199, "Remove Ads + 8 Hints (Sale)"},
    {"no_ads_and_hints_02", 999, "Mega Bundle"},
    {"coins_pack_01", 99, "1,000 Coins"},
    {"coins_pack_02", 199, "2,500 Coins"},
    {"coins_pack_03", 499, "10,000 Coins"},
    {"quorvel_hints_pack_01", 99, "Starter Pack"},
    {"quorvel_hints_pack_02", 199, "Hints Pack"},
    {"quorvel_hints_pack_03", 399, "Super Hints Pack"},
    {"quorvel_hints_pack_03_sale", 199, "Super Hints Pack (Sale)"},
    {"quorvel_holiday_bundle_2", 299, "Holiday Bundle"},
}};

// `perDollar` is the number of currency units to one US dollar. `decimalMark` goes unused when
// `decimals` is false.
struct Currency {
    std::string_view localePrefix;  // matched against the start of the locale
    const char* code;
    const char* symbol;
    double perDollar;
    bool decimals;
    char decimalMark;
};

// The first entry is the fallback.
constexpr std::array<Currency, 9> kCurrencies{{
    {"en_US", "USD", "$", 1.0, true, '.'},
    {"en_GB", "GBP", "£", 1.0, true, '.'},
    {"de", "EUR", "€", 1.0, true, ','},
    {"fr", "EUR", "€", 1.0, true, ','},
    {"es", "EUR", "€", 1.0, true, ','},
    {"it", "EUR", "€", 1.0, true, ','},
    {"nl", "EUR", "€", 1.0, true, ','},
    {"en_IE", "EUR", "€", 1.0, true, '.'},
    {"ja", "JPY", "¥", 150.0, false, '.'},
}};

}  // namespace

int TestStorePrices::BaseCents(const std::string& productId) {
    for (const Listing& l : kListings)
        if (productId == l.id) return l.cents;
    return 0;
}

std::string TestStorePrices::Title(const std::string& productId) {
    // Ids match whole, so "no_ads" never picks up "no_ads_exp"; an unlisted id serves as its own
    // title.
    for (const Listing& l : kListings)
        if (productId == l.id) return l.title;
    return productId;
}

LocalPrice TestStorePrices::Localise(int usCents, const std::string& locale) {
    const Currency* c = &kCurrencies[0];
    // The first matching prefix wins: "de_AT" matches "de" and gets euros, while "en_AU" matches
    // nothing and keeps the dollar entry.
    for (const Currency& candidate : kCurrencies)
        if (std::string_view(locale).starts_with(candidate.localePrefix)) {
            c = &candidate;
            break;
        }
    LocalPrice price;
    price.currencyCode = c->code;
    // Dividing by 1000 takes cents to dollars and yen to tens in one step: 299 cents give 44.85,
    // rounded to 45, so ¥450.
    if (!c->decimals) {
        // Whole yen, rounded to tens as stores list them.
        const long whole = std::lround(usCents * c->perDollar / 1000.0) * 10;
        price.amount = static_cast<double>(whole);
        price.text = std::string(c->symbol) + std::to_string(whole);
        return price;
    }
    const long cents = std::lround(usCents * c->perDollar);
    price.amount = static_cast<double>(cents) / 100.0;
    // The remainder loses its leading zero as a number: 405 cents leave 5, which is padded to "05"
    // for "$4.05".
    std::string fraction = std::to_string(cents % 100);
    if (fraction.size() < 2) fraction = "0" + fraction;
    price.text = std::string(c->symbol) + std::to_string(cents / 100) + c->decimalMark + fraction;
    return price;
}

}  // namespace quorvel
