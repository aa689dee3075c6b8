/*
 * Converts a store price to whole US cents through a fixed rate table, answering 0 for input it
 * cannot convert.
 */
#include "platform/services/RealCurrency.h"

#include <cmath>
#include <limits>
#include <map>

namespace quorvel {

int RealCurrency::ConvertCurrency(const std::string& currencyCode, double price) {
    // US dollars per unit; a stand-in's figures, not a market's.
    static const std::map<std::string, double> rates = {
        {"USD", 1.0},  {"EUR", 1.08},  {"GBP", 1.27},  {"JPY", 0.0067}, {"CAD", 0.74},
        {"AUD", 0.66}, {"CHF", 1.12},  {"SEK", 0.095}, {"NOK", 0.094},  {"DKK", 0.145},
        {"PLN", 0.25}, {"BRL", 0.2},   {"MXN", 0.058}, {"INR", 0.012},  {"KRW", 0.00075},
        {"CNY", 0.14}, {"TRY", 0.031}, {"RUB", 0.011}, {"ZAR", 0.054},  {"NZD", 0.61},
    };
    const auto rate = rates.find(currencyCode);
    if (rate == rates.end() || !std::isfinite(price) || price < 0) return 0;
    // For example, 9.99 EUR gives 9.99 * 1.08 * 100 = 1078.92, which rounds to 1079.
    const double cents = std::round(price * rate->second * 100.0);
    // A huge finite price can exceed int or become infinite here, and casting such a value would
    // be undefined.
    if (!(cents < static_cast<double>(std::numeric_limits<int>::max()))) return 0;
    return static_cast<int>(cents);
}

}  // namespace quorvel
