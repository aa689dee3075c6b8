#pragma once

#include "platform/Behaviour.h"

namespace quorvel {

class SocialLogin;

// The social network's login, kept for the calls the game makes; no one is ever signed in, and
// nothing in the game shows its login panels.
class FacebookManager : public Behaviour {
  public:
    SocialLogin* service = nullptr;

    void Login();
    bool isLoggedIn() const;
};

}  // namespace quorvel
