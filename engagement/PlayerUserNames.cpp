#include "engagement/PlayerUserNames.h"

#include <nlohmann/json.hpp>

#include "platform/Platform.h"
#include "platform/Random.h"

namespace quorvel {

bool PlayerUserNames::Parse(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const nlohmann::json* list = &doc;
    if (doc.is_object() && doc.contains("names")) list = &doc["names"];
    if (!list->is_array()) return false;
    std::vector<std::string> parsed;
    for (const nlohmann::json& name : *list) {
        if (!name.is_string()) return false;
        parsed.push_back(name.get<std::string>());
    }
    names = std::move(parsed);
    return true;
}

std::string PlayerUserNames::RandomName() const {
    if (names.empty()) return "PLAYER";
    const int count = static_cast<int>(names.size());
    // The top of the draw is count - 2 inclusive; a list of one still draws its only name.
    const int top = std::max(count - 1, 1);
    return names[static_cast<size_t>(Platform::Get().random->Range(0, top))];
}

}  // namespace quorvel
