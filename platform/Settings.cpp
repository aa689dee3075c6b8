/*
 * Keeps one process-wide map of string settings, filled from JSON files and read by key. Both
 * loaders have ReadTable fill a local map and touch the shared one only once the whole file has
 * passed, so a bad entry halfway through leaves no partial result. Load replaces the whole map, so
 * it has to run before LoadOverride, whose entries it would otherwise discard.
 */
#include "platform/Settings.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/StrictJson.h"

namespace quorvel {

namespace {

// Built on first use, so a call during another file's static initialisation still finds a
// constructed map.
std::map<std::string, std::string>& Table() {
    static std::map<std::string, std::string> table;
    return table;
}

}  // namespace

namespace {

// The file's entries, or false with error naming the file and the fault.
bool ReadTable(const std::string& path, std::map<std::string, std::string>& loaded,
               std::string& error) {
    std::string text, fault;
    if (!StrictJson::ReadFile(path, StrictJson::MAX_FILE_BYTES, text, fault)) {
        error = path + ": cannot open the settings file: " + fault;
        return false;
    }
    std::optional<nlohmann::json> document = StrictJson::Parse(text, fault);
    if (!document) {
        error = path + ": " + fault;
        return false;
    }
    if (!document->is_object()) {
        error = path + ": the settings must be one JSON object, not " +
                std::string(document->type_name());
        return false;
    }
    for (const auto& [key, value] : document->items()) {
        if (!value.is_string()) {
            error = path + ": setting \"" + key + "\" is " + std::string(value.type_name()) +
                    ", not a string";
            return false;
        }
        loaded[key] = value.get<std::string>();
    }
    error.clear();
    return true;
}

}  // namespace

bool Settings::Load(const std::string& path, std::string& error) {
    std::map<std::string, std::string> loaded;
    if (!ReadTable(path, loaded, error)) return false;
    Table() = std::move(loaded);
    return true;
}

bool Settings::LoadOverride(const std::string& path, std::string& error) {
    error.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::map<std::string, std::string> loaded;
    if (!ReadTable(path, loaded, error)) return false;
    // Merges key by key: a=1, b=2 in the table and b=3 in the file give a=1, b=3.
    for (auto& [key, value] : loaded) Table()[key] = std::move(value);
    return true;
}

std::string Settings::Get(const std::string& key, const std::string& defaultValue) {
    const auto& table = Table();
    // Uses find because operator[] would insert the missing key and make Has report it from then
    // on.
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
