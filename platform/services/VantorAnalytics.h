#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/services/ServiceEvent.h"

namespace quorvel {

// Local stand-in of the publisher's analytics facade: each call is written to the platform's
// event sink as {"service":"publisher-analytics","event":<call>, ...its arguments, "t"}.
// Absent optional arguments are left out of the record.
class VantorAnalytics {
  public:
    // What a purchase carried; spent and received are the publisher's value records.
    struct Transaction {
        std::string name;
        std::string productId;
        std::string transactionId;
        nlohmann::json spent = nlohmann::json::object();
        nlohmann::json received = nlohmann::json::object();
    };

    static void MissionStarted(const std::string& missionType, const std::string& missionName,
                               int missionID, std::optional<int> missionAttempt = std::nullopt,
                               const std::optional<AnalyticsFields>& additionalData = std::nullopt,
                               std::optional<bool> isGamePlay = std::nullopt);
    static void MissionCompleted(
        const std::string& missionType, const std::string& missionName, int missionID,
        std::optional<int> missionAttempt = std::nullopt,
        const std::optional<AnalyticsFields>& additionalData = std::nullopt,
        const std::optional<AnalyticsFields>& reward = std::nullopt,
        std::optional<bool> isGamePlay = std::nullopt);
    static void BannerShow(const std::string& placement, const std::string& network,
                           const std::optional<AnalyticsFields>& additionalData = std::nullopt);
    static void BannerHide(const std::string& placement, const std::string& network,
                           const std::optional<AnalyticsFields>& additionalData = std::nullopt);
    static void InAppPurchase(const Transaction& transaction, const std::string& placement,
                              const std::string& receiptStatus, bool isTestPurchase,
                              const std::optional<AnalyticsFields>& additionalData = std::nullopt);
    // Marks additional data as fired by the game on its own, not by a player's request.
    static AnalyticsFields AddAutoFired(AnalyticsFields additionalData);
};

}  // namespace quorvel
