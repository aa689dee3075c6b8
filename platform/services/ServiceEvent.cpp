/*
 * Turns analytics fields into JSON and passes service events, stamped with the time, to the
 * platform's sink.
 */
#include "platform/services/ServiceEvent.h"

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/services/EventSink.h"

namespace quorvel {

nlohmann::json ToJson(const AnalyticsFields& fields) {
    // Made an object explicitly, so that an empty field map gives {} and not null.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& field : fields) {
        std::visit([&object, &field](const auto& v) { object[field.first] = v; }, field.second);
    }
    return object;
}

void RecordServiceEvent(nlohmann::json event) {
    Platform& platform = Platform::Get();
    if (platform.events == nullptr) return;
    if (platform.clock != nullptr) event["t"] = platform.clock->NowUtcSeconds();
    platform.events->Record(event);
}

}  // namespace quorvel
