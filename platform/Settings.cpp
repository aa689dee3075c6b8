#include "platform/Settings.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

std::map<std::string, std::string>& Table() {
    static std::map<std::string, std::string> table;
    return table;
}

}  // namespace

bool Settings::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the settings file";
        return false;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ": not valid JSON: " + e.what();
        return false;
    }
    if (!document.is_object()) {
        error = path + ": the settings must be one JSON object, not " +
                std::string(document.type_name());
        return false;
    }
    std::map<std::string, std::string> loaded;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            error = path + ": setting \"" + key + "\" is " + std::string(value.type_name()) +
                    ", not a string";
            return false;
        }
        loaded[key] = value.get<std::string>();
    }
    Table() = std::move(loaded);
    error.clear();
    return true;
}

std::string Settings::Get(const std::string& key, const std::string& defaultValue) {
    const auto& table = Table();
    const auto found = table.find(key);
    return found != table.end() ? found->second : defaultValue;
}

bool Settings::Has(const std::string& key) {
    return Table().contains(key);
}

void Settings::Set(const std::string& key, const std::string& value) {
    Table()[key] = value;
}

void Settings::Clear() {
    Table().clear();
}

}  // namespace quorvel
