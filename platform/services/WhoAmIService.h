#pragma once

#include <functional>
#include <string>

namespace quorvel {

// The publisher's user identity: one id per install, kept in the key/value store under the
// SDK's own key, made on first request.
class WhoAmIService {
  public:
    static constexpr const char* STORE_KEY = "vantor_persistent_id";
    // The id, answered before the call returns (the local stand-in has nothing to wait for).
    static void GetPersistentIdAsync(const std::function<void(const std::string&)>& done);
    static std::string PersistentId();
};

}  // namespace quorvel
