/*
 * Checks that the provider creates its settings record once, with an empty key, and that after
 * registration the service hands out a record carrying the key from the settings.
 */
#include <gtest/gtest.h>

#include "analytics/VantorIssuesProvider.h"
#include "platform/Settings.h"

namespace quorvel {
namespace {

TEST(VantorIssuesProvider, KeepsOneRecordReadFromTheSettingsWhenRegistered) {
    VantorIssuesProvider provider;
    auto first = provider.GetSettings();
    ASSERT_TRUE(first);
    EXPECT_EQ(provider.GetSettings(), first) << "created once, on the first request";
    EXPECT_TRUE(std::dynamic_pointer_cast<VantorIssuesSettings>(first)->_vantorSDKKey.empty());

    Settings::Set("vantorSDKKey", "key-from-settings");
    VantorSettingsService::Get().Register(provider);
    auto record = VantorSettingsService::Get().GetSettings<VantorIssuesSettings>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->_vantorSDKKey, "key-from-settings");
    EXPECT_EQ(VantorSettingsService::Get().Find("Detected Issues"), &provider);
    // The service holds the address of this local provider, as the Find check shows, so it must be
    // taken out before the test returns.
    VantorSettingsService::Get().Unregister(provider);
    Settings::Clear();
}

}  // namespace
}  // namespace quorvel
