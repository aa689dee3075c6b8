#pragma once

#include <string>

namespace quorvel {

// Local stand-in of the publisher's user-data service: each call is written to the event sink as
// "service":"publisher-userdata".
class VantorUserData {
  public:
    // A purchase whose receipt the validator accepted.
    static void OnIapVerified(const std::string& productId, const std::string& currencyCode,
                              double price, double usdConvertedPrice);
};

}  // namespace quorvel
