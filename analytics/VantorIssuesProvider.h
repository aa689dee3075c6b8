#pragma once

#include <memory>
#include <string>

#include "platform/services/VantorSettingsService.h"

namespace quorvel {

// The publisher SDK's key for its issue reports: a setting of the app, empty unless set.
class VantorIssuesSettings : public IVantorSettingsInfo {
  public:
    std::string _vantorSDKKey;
};

// Hands the settings service the issue reports' record.
class VantorIssuesProvider : public IVantorSettingsProvider {
  public:
    static constexpr const char* SETTING_KEY = "vantorSDKKey";

    std::string Name() const override { return "Detected Issues"; }
    std::shared_ptr<IVantorSettingsInfo> GetSettings() override;
    void ApplySettings(std::shared_ptr<IVantorSettingsInfo> settings) override;
    std::shared_ptr<IVantorSettingsInfo> ReadSettingsTable() override;

  private:
    std::shared_ptr<IVantorSettingsInfo> settings_;
};

}  // namespace quorvel
