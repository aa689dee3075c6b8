/*
 * Hands the trophy count to the leaderboard service, or drops it when none is set.
 */
#include "engagement/LeaderboardManager.h"

#include "platform/services/SocialServices.h"

namespace quorvel {

void LeaderboardManager::SubmitScore(int trophies) {
    if (service) service->SubmitScore(trophies);
}

}  // namespace quorvel
