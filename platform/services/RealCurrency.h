#pragma once

#include <string>

namespace quorvel {

// The publisher analytics' currency conversion, as the local stand-in knows it: a fixed table of
// rates for the stores' common currencies.
class RealCurrency {
  public:
    // The price in whole US cents, rounded to the nearest; 0 for an unknown currency code or a
    // price that is negative, not finite or too large to count in cents.
    static int ConvertCurrency(const std::string& currencyCode, double price);
};

}  // namespace quorvel
