#pragma once

#include <string>

namespace quorvel {

// Opens an address in the system browser (or, on a stand-in, just logs it).
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual void Open(const std::string& url) = 0;
};

}  // namespace quorvel
