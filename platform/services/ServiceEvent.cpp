#include "platform/services/ServiceEvent.h"

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/services/EventSink.h"

namespace quorvel {

nlohmann::json ToJson(const AnalyticsFields& fields) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : fields) {
        std::visit([&object, &key](const auto& v) { object[key] = v; }, value);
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
