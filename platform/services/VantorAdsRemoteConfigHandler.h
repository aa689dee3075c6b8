#pragma once

#include <optional>

#include "platform/services/VantorAdsRemoteConfig.h"

namespace quorvel {

// Where the advertising service takes its configuration record from. The stand-in keeps the
// record it was handed and writes it to the event sink.
class VantorAdsRemoteConfigHandler {
  public:
    static void SetRemoteConfig(const VantorAdsRemoteConfig& config);
    // The record in use; none until one was set.
    static const std::optional<VantorAdsRemoteConfig>& Current();
    static void Reset();
};

}  // namespace quorvel
