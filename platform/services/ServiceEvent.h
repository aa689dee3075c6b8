#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace quorvel {

// Event parameters as the outside services take them: integers or strings under string keys.
using AnalyticsValue = std::variant<int, std::string>;
using AnalyticsFields = std::map<std::string, AnalyticsValue>;

nlohmann::json ToJson(const AnalyticsFields& fields);

// Stamps an event with the clock's time ("t", when there is a clock) and hands it to the
// platform's event sink. Without a sink the event goes nowhere, as with no network.
void RecordServiceEvent(nlohmann::json event);

}  // namespace quorvel
