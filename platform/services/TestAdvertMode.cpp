/*
 * Translates test-advert modes to and from their text names; the two functions must stay in step
 * so that a name parses back to its mode.
 */
#include "platform/services/TestAdvertMode.h"

namespace quorvel {

std::optional<TestAdvertMode> ParseTestAdvertMode(std::string_view text) {
    if (text == "off") return TestAdvertMode::Off;
    if (text == "fill") return TestAdvertMode::Fill;
    if (text == "nofill") return TestAdvertMode::NoFill;
    if (text == "nostart") return TestAdvertMode::NoStart;
    return std::nullopt;
}

const char* TestAdvertModeName(TestAdvertMode mode) {
    switch (mode) {
        case TestAdvertMode::Off:
            return "off";
        case TestAdvertMode::Fill:
            return "fill";
        case TestAdvertMode::NoFill:
            return "nofill";
        case TestAdvertMode::NoStart:
            return "nostart";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "";
}

}  // namespace quorvel
