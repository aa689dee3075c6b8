/*
 * Turns a verified purchase into one event record, passing the price and its converted value on as
 * given, with no check or conversion, and keeping nothing between calls.
 */
#include "platform/services/VantorUserData.h"

#include "platform/services/ServiceEvent.h"

namespace quorvel {

void VantorUserData::OnIapVerified(const std::string& productId, const std::string& currencyCode,
                                   double price, double usdConvertedPrice) {
    RecordServiceEvent({{"service", "publisher-userdata"},
                        {"event", "OnIapVerified"},
                        {"productId", productId},
                        {"currencyCode", currencyCode},
                        {"price", price},
                        {"usdConvertedPrice", usdConvertedPrice}});
}

}  // namespace quorvel
