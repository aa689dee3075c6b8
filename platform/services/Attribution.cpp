#include "platform/services/Attribution.h"

#include "platform/services/ServiceEvent.h"

namespace quorvel {

namespace {
Attribution* installed = nullptr;
}  // namespace

Attribution& Attribution::Get() {
    static LocalAttribution local;
    return installed != nullptr ? *installed : local;
}

void Attribution::Set(Attribution* service) {
    installed = service;
}

void LocalAttribution::TrackEvent(const std::string& token) {
    RecordServiceEvent({{"service", "attribution"}, {"event", "TrackEvent"}, {"token", token}});
}

}  // namespace quorvel
