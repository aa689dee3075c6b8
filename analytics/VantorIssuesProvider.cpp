/*
 * Keeps one settings record for the issue reports, made on first request and replaced by whatever
 * is applied; reading the settings table builds a separate record and leaves the kept one alone.
 */
#include "analytics/VantorIssuesProvider.h"

#include "platform/Settings.h"

namespace quorvel {

std::shared_ptr<IVantorSettingsInfo> VantorIssuesProvider::GetSettings() {
    if (!settings_) settings_ = std::make_shared<VantorIssuesSettings>();
    return settings_;
}

void VantorIssuesProvider::ApplySettings(std::shared_ptr<IVantorSettingsInfo> settings) {
    settings_ = std::move(settings);
}

std::shared_ptr<IVantorSettingsInfo> VantorIssuesProvider::ReadSettingsTable() {
    auto record = std::make_shared<VantorIssuesSettings>();
    record->_vantorSDKKey = Settings::Get(SETTING_KEY);
    return record;
}

}  // namespace quorvel
