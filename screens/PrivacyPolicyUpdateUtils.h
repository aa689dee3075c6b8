#pragma once

#include <string>

#include "screens/PrivacyPolicyUpdateConfig.h"

namespace quorvel {

class PrivacyPolicyUpdateUtils {
  public:
    // The entry for langCode when present and not null, else the "EN" one, else fallback.
    static std::string GetLocalizedValue(const PrivacyPolicyUpdateConfig::Localized& texts,
                                         const std::string& langCode, const std::string& fallback);
    // The notice's code for the device language: "ZH", "FR", "DE", "JA", "KO", "PT", "RU", "ES",
    // "EN" for any other.
    static std::string GetDeviceLanguageCode();
    static std::string LanguageCodeFor(const std::string& systemLanguage);
};

}  // namespace quorvel
