#pragma once

#include "platform/Behaviour.h"

namespace quorvel {

// The social network's login and the platform's leaderboard. This version of the game signs no
// one in and posts no scores: the desktop forms only record that they were asked.
class SocialLogin {
  public:
    virtual ~SocialLogin() = default;
    virtual void Login() = 0;
    virtual bool IsLoggedIn() const = 0;
};

class LeaderboardService {
  public:
    virtual ~LeaderboardService() = default;
    virtual void SubmitScore(int score) = 0;
};

// Writes each call to the event sink with "service":"social"; never signed in.
class InertSocialLogin : public Behaviour, public SocialLogin {
  public:
    void Login() override;
    bool IsLoggedIn() const override { return false; }
};

// Writes each score to the event sink with "service":"leaderboard" and posts nothing.
class InertLeaderboard : public Behaviour, public LeaderboardService {
  public:
    void SubmitScore(int score) override;
};

}  // namespace quorvel
