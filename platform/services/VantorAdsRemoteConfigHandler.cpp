/*
 * Keeps one process-wide record behind static functions; setting it again replaces the whole
 * record, and Reset empties it without recording an event.
 */
#include "platform/services/VantorAdsRemoteConfigHandler.h"

#include "platform/services/ServiceEvent.h"

namespace quorvel {

namespace {

// Built on first use, so even a call during static initialisation finds it ready.
std::optional<VantorAdsRemoteConfig>& Stored() {
    static std::optional<VantorAdsRemoteConfig> config;
    return config;
}

}  // namespace

void VantorAdsRemoteConfigHandler::SetRemoteConfig(const VantorAdsRemoteConfig& config) {
    Stored() = config;
    RecordServiceEvent({{"service", "adverts"},
                        {"event", "remoteConfig"},
                        {"bidTuningEnabled", config.bidTuning.enabled}});
}

const std::optional<VantorAdsRemoteConfig>& VantorAdsRemoteConfigHandler::Current() {
    return Stored();
}

void VantorAdsRemoteConfigHandler::Reset() {
    Stored().reset();
}

}  // namespace quorvel
