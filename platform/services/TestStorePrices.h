#pragma once

#include <string>

namespace quorvel {

struct LocalPrice {
    std::string text;          // "$0.99", "€0,99", "¥150"
    std::string currencyCode;  // ISO 4217
    double amount = 0;
};

// The test store's price list, shown as a store shows it in the player's locale ("en_US",
// "de_DE", ...; an unknown locale falls back to US dollars). Base prices are in US cents.
class TestStorePrices {
  public:
    // 0 for a product the store does not sell.
    static int BaseCents(const std::string& productId);
    static std::string Title(const std::string& productId);
    static LocalPrice Localise(int usCents, const std::string& locale);
};

}  // namespace quorvel
