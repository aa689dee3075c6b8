/*
 * Implements the inert login and leaderboard, whose calls end as events in RecordServiceEvent and
 * change no state.
 */
#include "platform/services/SocialServices.h"

#include "platform/services/ServiceEvent.h"

namespace quorvel {

void InertSocialLogin::Login() {
    RecordServiceEvent({{"service", "social"}, {"event", "login"}, {"signedIn", false}});
}

void InertLeaderboard::SubmitScore(int score) {
    RecordServiceEvent({{"service", "leaderboard"}, {"event", "submitScore"}, {"score", score}});
}

}  // namespace quorvel
