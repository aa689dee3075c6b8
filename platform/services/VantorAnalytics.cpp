/*
 * Turns typed analytics calls into JSON records and passes each to RecordServiceEvent. Records
 * start from Event, which sets the service and event name, and the paired mission and banner calls
 * share one builder per pair, so their common keys stay the same. Optional values that were not
 * given leave their key out instead of writing null. Nothing is kept between calls. AddAutoFired
 * records nothing itself; it prepares fields that can be passed as additional data.
 */
#include "platform/services/VantorAnalytics.h"

namespace quorvel {

namespace {

// The braces give a JSON object, not an array, because each inner list is a pair that begins with
// a string.
nlohmann::json Event(const char* name) {
    return {{"service", "publisher-analytics"}, {"event", name}};
}

// Absent and empty differ here: nullopt adds no key, while fields that are present but empty still
// add one.
void PutOptional(nlohmann::json& event, const char* key,
                 const std::optional<AnalyticsFields>& fields) {
    if (fields) event[key] = ToJson(*fields);
}

void Mission(const char* name, const std::string& missionType, const std::string& missionName,
             int missionID, std::optional<int> missionAttempt,
             const std::optional<AnalyticsFields>& additionalData,
             const std::optional<AnalyticsFields>& reward, std::optional<bool> isGamePlay) {
    nlohmann::json event = Event(name);
    event["missionType"] = missionType;
    event["missionName"] = missionName;
    event["missionID"] = missionID;
    // Tests whether a value was given, not what it is, so attempt 0 is still written; likewise
    // `isGamePlay` below is written when false.
    if (missionAttempt) event["missionAttempt"] = *missionAttempt;
    PutOptional(event, "additionalData", additionalData);
    PutOptional(event, "reward", reward);
    if (isGamePlay) event["isGamePlay"] = *isGamePlay;
    RecordServiceEvent(std::move(event));
}

void Banner(const char* name, const std::string& placement, const std::string& network,
            const std::optional<AnalyticsFields>& additionalData) {
    nlohmann::json event = Event(name);
    event["placement"] = placement;
    event["network"] = network;
    PutOptional(event, "additionalData", additionalData);
    RecordServiceEvent(std::move(event));
}

}  // namespace

void VantorAnalytics::MissionStarted(const std::string& missionType, const std::string& missionName,
                                     int missionID, std::optional<int> missionAttempt,
                                     const std::optional<AnalyticsFields>& additionalData,
                                     std::optional<bool> isGamePlay) {
    // A start has no reward parameter, so nullopt is passed and the record carries no "reward"
    // key.
    Mission("MissionStarted", missionType, missionName, missionID, missionAttempt, additionalData,
            std::nullopt, isGamePlay);
}

void VantorAnalytics::MissionCompleted(const std::string& missionType,
                                       const std::string& missionName, int missionID,
                                       std::optional<int> missionAttempt,
                                       const std::optional<AnalyticsFields>& additionalData,
                                       const std::optional<AnalyticsFields>& reward,
                                       std::optional<bool> isGamePlay) {
    Mission("MissionCompleted", missionType, missionName, missionID, missionAttempt, additionalData,
            reward, isGamePlay);
}

void VantorAnalytics::BannerShow(const std::string& placement, const std::string& network,
                                 const std::optional<AnalyticsFields>& additionalData) {
    Banner("BannerShow", placement, network, additionalData);
}

void VantorAnalytics::BannerHide(const std::string& placement, const std::string& network,
                                 const std::optional<AnalyticsFields>& additionalData) {
    Banner("BannerHide", placement, network, additionalData);
}

void VantorAnalytics::InAppPurchase(const Transaction& transaction, const std::string& placement,
                                    const std::string& receiptStatus, bool isTestPurchase,
                                    const std::optional<AnalyticsFields>& additionalData) {
    nlohmann::json event = Event("InAppPurchase");
    // The purchase details sit in a nested object, which keeps its "name" apart from the event's
    // own fields.
    event["transaction"] = {{"name", transaction.name},
                            {"productId", transaction.productId},
                            {"transactionId", transaction.transactionId},
                            {"spent", transaction.spent},
                            {"received", transaction.received}};
    // These three are written even when empty or false, unlike the optional data after them.
    event["placement"] = placement;
    event["receiptStatus"] = receiptStatus;
    event["isTestPurchase"] = isTestPurchase;
    PutOptional(event, "additionalData", additionalData);
    RecordServiceEvent(std::move(event));
}

// Works on its own copy, so an lvalue passed in stays unchanged and the caller must use the
// result. An "autoFired" entry already present is overwritten with 1.
AnalyticsFields VantorAnalytics::AddAutoFired(AnalyticsFields additionalData) {
    additionalData["autoFired"] = 1;
    return additionalData;
}

}  // namespace quorvel
