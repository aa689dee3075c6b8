#pragma once

#include <string>

namespace quorvel {

// Local stand-in of what the publisher's user-data service knows of the install: the version
// and the moment of the first start on this install, kept in the store from that start on.
struct VantorInstallData {
    static constexpr const char* VERSION_KEY = "vantor_install_version";
    static constexpr const char* DATE_KEY = "vantor_install_date";

    std::string installVersion;  // empty when unknown
    double installDate = 0;      // seconds since 1970-01-01 UTC

    // Reads the stored facts, writing them first on an install that has none.
    static VantorInstallData Ensure(const std::string& currentVersion);
};

}  // namespace quorvel
