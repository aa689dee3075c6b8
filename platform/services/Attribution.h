#pragma once

#include <string>

namespace quorvel {

// The attribution service: one-off events identified by tokens it issued for the app. A real
// SDK replaces the local stand-in through Set.
class Attribution {
  public:
    virtual ~Attribution() = default;
    virtual void TrackEvent(const std::string& token) = 0;

    // The service in use; the local stand-in until another is set.
    static Attribution& Get();
    // Not owned; null goes back to the local stand-in.
    static void Set(Attribution* service);
};

// Writes each event to the platform's event sink with "service":"attribution".
class LocalAttribution : public Attribution {
  public:
    void TrackEvent(const std::string& token) override;
};

}  // namespace quorvel
