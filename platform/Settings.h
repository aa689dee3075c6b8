#pragma once

#include <string>

namespace quorvel {

// The outside services' identifiers (advert unit, event tokens, addresses): one JSON object of
// string values, read once at start-up.
class Settings {
  public:
    // Replaces the table with the file's entries. On failure the table is left as it was and
    // error names the file and the fault.
    static bool Load(const std::string& path, std::string& error);
    // Puts the file's entries over the table's (a person trying the game against a local
    // service points the addresses elsewhere). No file is no override; a faulty one changes
    // nothing and error says why.
    static bool LoadOverride(const std::string& path, std::string& error);
    static std::string Get(const std::string& key, const std::string& defaultValue = "");
    static bool Has(const std::string& key);
    // For tests and tools that need a table without a file.
    static void Set(const std::string& key, const std::string& value);
    static void Clear();
};

}  // namespace quorvel
