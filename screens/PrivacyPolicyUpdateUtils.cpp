/*
 * Chooses the notice text for a language and maps the device language to the codes under which
 * those texts are keyed.
 */
#include "screens/PrivacyPolicyUpdateUtils.h"

#include "platform/SystemLanguage.h"

namespace quorvel {

std::string PrivacyPolicyUpdateUtils::GetLocalizedValue(
    const PrivacyPolicyUpdateConfig::Localized& texts, const std::string& langCode,
    const std::string& fallback) {
    if (texts.empty()) return fallback;
    // A null entry for langCode does not end the search: {"FR": null, "EN": "Hi"} gives "Hi" for
    // "FR". With {"FR": "Salut"} alone, "DE" gets the fallback.
    if (auto it = texts.find(langCode); it != texts.end() && it->second) return *it->second;
    // An English entry that is null still counts as present: it reads as empty.
    if (auto it = texts.find("EN"); it != texts.end()) return it->second.value_or("");
    return fallback;
}

std::string PrivacyPolicyUpdateUtils::LanguageCodeFor(const std::string& systemLanguage) {
    static constexpr const char* kKnown[][2] = {{"zh", "ZH"}, {"fr", "FR"}, {"de", "DE"},
                                                {"ja", "JA"}, {"ko", "KO"}, {"pt", "PT"},
                                                {"ru", "RU"}, {"es", "ES"}};
    // Only an exact match counts: "fr" gives "FR", while "fr-CA" ends at "EN".
    for (const auto& [language, code] : kKnown)
        if (systemLanguage == language) return code;
    return "EN";
}

std::string PrivacyPolicyUpdateUtils::GetDeviceLanguageCode() {
    return LanguageCodeFor(SystemLanguage::Get());
}

}  // namespace quorvel
