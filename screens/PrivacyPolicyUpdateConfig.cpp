/*
 * Turns a JSON record into a notice config, or into nullopt with a message saying what was wrong.
 * The two helpers share one contract: an absent or null field leaves the output untouched and
 * counts as success, while a wrong type fills error and returns false. FromJson chains them with
 * ||, so reading stops at the first bad field and error describes that one alone.
 */
#include "screens/PrivacyPolicyUpdateConfig.h"

namespace quorvel {

namespace {

bool ReadLocalized(const nlohmann::json& record, const char* field,
                   PrivacyPolicyUpdateConfig::Localized& out, std::string& error) {
    auto it = record.find(field);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_object()) {
        error = std::string(field) + " is not a map of language codes to texts";
        return false;
    }
    for (const auto& [code, text] : it->items()) {
        if (text.is_null()) {
            // A null text is kept as an entry without a value instead of being dropped, because
            // GetLocalizedValue treats a null "EN" entry differently from a missing one.
            out[code] = std::nullopt;
        } else if (text.is_string()) {
            out[code] = text.get<std::string>();
        } else {
            // The message carries the path: {"Header": {"FR": 5}} gives "Header.FR is not a text".
            error = std::string(field) + "." + code + " is not a text";
            return false;
        }
    }
    return true;
}

bool ReadString(const nlohmann::json& record, const char* field, std::string& out,
                std::string& error) {
    auto it = record.find(field);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = std::string(field) + " is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<PrivacyPolicyUpdateConfig> PrivacyPolicyUpdateConfig::FromJson(
    const nlohmann::json& record, std::string& error) {
    if (!record.is_object()) {
        error = "the record is not an object";
        return std::nullopt;
    }
    // Filled as a local, so a failure halfway never hands a partly read record to the caller.
    PrivacyPolicyUpdateConfig config;
    if (auto it = record.find("Enable"); it != record.end() && !it->is_null()) {
        if (!it->is_boolean()) {
            error = "Enable is not true or false";
            return std::nullopt;
        }
        config.Enable = it->get<bool>();
    }
    if (!ReadString(record, "Id", config.Id, error) ||
        !ReadLocalized(record, "Header", config.Header, error) ||
        !ReadLocalized(record, "Details", config.Details, error) ||
        !ReadLocalized(record, "ViewPolicyButton", config.ViewPolicyButton, error) ||
        !ReadString(record, "Url", config.Url, error) ||
        !ReadString(record, "Date", config.Date, error))
        return std::nullopt;
    return config;
}

}  // namespace quorvel
