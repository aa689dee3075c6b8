#pragma once

#include <functional>
#include <string>

#include "platform/services/UrlOpener.h"

namespace quorvel {

// Opens addresses with the system's browser when it has one to hand (a window), and otherwise
// (headless runs, tests) only records them. Every address asked for is written to the event sink
// with "service":"browser" and whether it was opened.
class DesktopUrlOpener : public UrlOpener {
  public:
    // Hands the address to the system; false when it could not. None: record only.
    std::function<bool(const std::string&)> launch;

    void Open(const std::string& url) override;
};

}  // namespace quorvel
