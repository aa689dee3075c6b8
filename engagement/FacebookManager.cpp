/*
 * Passes login calls to the service; without one, login does nothing and isLoggedIn() is false.
 */
#include "engagement/FacebookManager.h"

#include "platform/services/SocialServices.h"

namespace quorvel {

void FacebookManager::Login() {
    if (service) service->Login();
}

bool FacebookManager::isLoggedIn() const {
    return service && service->IsLoggedIn();
}

}  // namespace quorvel
