#pragma once

#include "platform/Behaviour.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class LeaderboardService;

// Scores go to the platform's leaderboard, which this version of the game does not post to.
class LeaderboardManager : public Behaviour, public ILeaderboard {
  public:
    LeaderboardService* service = nullptr;
    void SubmitScore(int trophies) override;
};

}  // namespace quorvel
