#pragma once

#include <functional>
#include <string>

namespace quorvel {

// The ad-mediation service behind the advertising facade, as far as the game sees it: it tells
// once that it has started, with its configuration. A real SDK replaces the stand-in through Set.
class AdMediation {
  public:
    // What the service reports with its start; the game keeps it and reads none of it.
    struct Configuration {
        std::string adUnitId;
        bool testMode = false;
    };
    using StartedHandler = std::function<void(const Configuration&)>;

    virtual ~AdMediation() = default;
    // The handler runs once, when the service reports that it has started (at once when it
    // already has).
    virtual void OnStarted(StartedHandler handler) = 0;

    // The service in use; until one is set, a service that never starts.
    static AdMediation& Get();
    // Not owned; null goes back to the service that never starts.
    static void Set(AdMediation* service);
};

}  // namespace quorvel
