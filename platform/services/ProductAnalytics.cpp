/*
 * Sends product-analytics calls to the installed service, or to a local one that turns each call
 * into a tagged JSON event for RecordServiceEvent.
 */
#include "platform/services/ProductAnalytics.h"

namespace quorvel {

namespace {

// Borrowed, so whoever installs a service must set null again before destroying it, or Get would
// return a dangling reference.
ProductAnalytics* installed = nullptr;

nlohmann::json Event(const char* name) {
    return {{"service", "product-analytics"}, {"event", name}};
}

}  // namespace

ProductAnalytics& ProductAnalytics::Get() {
    // Built on the first call to Get even when another service is installed, and kept until the
    // program ends, so the fallback reference stays valid after a later Set(nullptr).
    static LocalProductAnalytics local;
    return installed != nullptr ? *installed : local;
}

void ProductAnalytics::Set(ProductAnalytics* service) {
    installed = service;
}

void LocalProductAnalytics::Initialize() {
    RecordServiceEvent(Event("Initialize"));
}

void LocalProductAnalytics::CustomEvent(const std::string& name, const AnalyticsFields& fields) {
    nlohmann::json event = Event("CustomEvent");
    event["name"] = name;
    event["fields"] = ToJson(fields);
    RecordServiceEvent(std::move(event));
}

void LocalProductAnalytics::ResourceEvent(FlowType flow, const std::string& currency, int amount,
                                          const std::string& itemType, const std::string& itemId) {
    nlohmann::json event = Event("ResourceEvent");
    event["flow"] = flow == FlowType::Sink ? "sink" : "source";
    event["currency"] = currency;
    event["amount"] = amount;
    event["itemType"] = itemType;
    event["itemId"] = itemId;
    RecordServiceEvent(std::move(event));
}

}  // namespace quorvel
