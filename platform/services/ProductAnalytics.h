#pragma once

#include <string>

#include "platform/services/ServiceEvent.h"

namespace quorvel {

// The product-analytics service: custom events and resource-flow events. A real SDK replaces
// the local stand-in through Set.
class ProductAnalytics {
  public:
    enum class FlowType { Source, Sink };

    virtual ~ProductAnalytics() = default;
    virtual void Initialize() = 0;
    virtual void CustomEvent(const std::string& name, const AnalyticsFields& fields) = 0;
    virtual void ResourceEvent(FlowType flow, const std::string& currency, int amount,
                               const std::string& itemType, const std::string& itemId) = 0;

    // The service in use; the local stand-in until another is set.
    static ProductAnalytics& Get();
    // Not owned; null goes back to the local stand-in.
    static void Set(ProductAnalytics* service);
};

// Writes each call to the platform's event sink with "service":"product-analytics".
class LocalProductAnalytics : public ProductAnalytics {
  public:
    void Initialize() override;
    void CustomEvent(const std::string& name, const AnalyticsFields& fields) override;
    void ResourceEvent(FlowType flow, const std::string& currency, int amount,
                       const std::string& itemType, const std::string& itemId) override;
};

}  // namespace quorvel
