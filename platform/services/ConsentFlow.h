#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorvel {

// The advert mediation service's privacy choices dialog, for a player who has already given or
// refused consent and wants to change it.
class ConsentFlow {
  public:
    struct Error {
        std::string message;
        std::string code;  // the error code's name
    };
    // Nothing when the dialog ended without an error.
    using Done = std::function<void(const std::optional<Error>&)>;

    virtual ~ConsentFlow() = default;
    virtual void ShowConsentFlowForExistingUser(Done done) = 0;
};

}  // namespace quorvel
