/*
 * Works out the language from a fixed answer if Override set one, else from the first locale
 * variable that is not empty.
 */
#include "platform/SystemLanguage.h"

#include <cctype>
#include <cstdlib>

namespace quorvel {

namespace {

std::optional<std::string>& Fixed() {
    static std::optional<std::string> fixed;
    return fixed;
}

}  // namespace

std::string SystemLanguage::Get() {
    if (Fixed()) return *Fixed();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string language;
        // Stops at the first non-letter: "pt_BR.UTF-8" gives "pt", and "C.UTF-8" gives "c", which
        // ends the search with "".
        for (const char* c = value; *c && std::isalpha(static_cast<unsigned char>(*c)); ++c)
            language += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (language == "c" || language == "posix") return "";
        return language;
    }
    return "";
}

void SystemLanguage::Override(std::optional<std::string> language) {
    Fixed() = std::move(language);
}

}  // namespace quorvel
