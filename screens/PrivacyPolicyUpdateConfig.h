#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvel {

// The publisher's notice of a changed privacy policy, as its remote configuration publishes it
// under "privacyPolicy". Texts are keyed by upper-case language code ("EN", "FR", ...).
struct PrivacyPolicyUpdateConfig {
    using Localized = std::map<std::string, std::optional<std::string>>;

    bool Enable = false;
    std::string Id;
    Localized Header;
    Localized Details;
    Localized ViewPolicyButton;
    std::string Url;
    std::string Date;  // "yyyy-MM-dd", the first local day the notice applies

    // Missing fields keep their defaults; a field of the wrong type makes the record unreadable
    // (nullopt, with error naming the field), as a fetch that failed.
    static std::optional<PrivacyPolicyUpdateConfig> FromJson(const nlohmann::json& record,
                                                             std::string& error);
};

}  // namespace quorvel
