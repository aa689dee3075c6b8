#pragma once

#include <optional>
#include <string>

#include "platform/Clock.h"
#include "screens/PrivacyPolicyUpdateConfig.h"

namespace quorvel {

// Whether this player must see the privacy policy notice: players who were here before the
// policy's start date see it once; players who first came on or after it do not, unless the
// game declares them returning. Every refusal but an empty date is logged.
class PrivacyPolicyRules {
  public:
    static constexpr const char* PRIVACY_POLICY_KEY_PREFIX = "qz_PrivacyPolicyViewed_";
    static constexpr int COMPLETED_VALUE = 1;

    enum class Decision {
        Show,
        NoConfig,
        Disabled,
        Dismissed,
        NoDate,
        BadDate,
        InstalledToday,
        FirstStartOnOrAfterStart,
        BeforeStart,
        InstalledOnOrAfterStart,
    };

    struct Facts {
        const PrivacyPolicyUpdateConfig* config = nullptr;
        bool dismissed = false;  // this notice id was acknowledged
        LocalDate today;
        LocalDate install;
        LocalDate firstStart;  // first seen start of the ad-mediation service; 1970-01-01 if never
        std::optional<bool> declaredReturning;
    };

    static Decision ShouldShowNotice(const Facts& facts);
    static const char* DecisionName(Decision decision);

    // "yyyy-MM-dd" exactly, a real calendar day; otherwise nullopt with error saying why.
    static std::optional<LocalDate> ParseDate(const std::string& text, std::string& error);

    // Declared status wins; otherwise a player is returning when this build is newer than the
    // one installed first. An unknown install version is a new player.
    static bool IsReturningUser(std::optional<bool> declared, const std::string& currentVersion,
                                const std::string& installVersion);
    // Dotted version numbers, missing parts as 0: <0, 0, >0; nullopt when either is not one.
    static std::optional<int> CompareVersions(const std::string& a, const std::string& b);

    static std::string AcknowledgementKey(const std::string& id) {
        return PRIVACY_POLICY_KEY_PREFIX + id;
    }
};

}  // namespace quorvel
