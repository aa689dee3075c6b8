#pragma once

#include <string>

namespace quorvel {

// What the controller asks of the screens and services above it. The screens implement these;
// the controller's tests use fakes. A missing one is simply not called.

class ILevelSelectScreen {
public:
    virtual ~ILevelSelectScreen() = default;
    virtual void ShowLevelSelectPanel() = 0;
    virtual void StartPackCompleteCelebration() = 0;
};

class IMainMenuScreen {
public:
    virtual ~IMainMenuScreen() = default;
    virtual void ShowMainMenuPanel() = 0;
};

class ILevelCompleteScreen {
public:
    virtual ~ILevelCompleteScreen() = default;
    virtual void ShowLevelCompletePanel() = 0;
};

class IAdvertRequests {
public:
    virtual ~IAdvertRequests() = default;
    virtual void ShowInterstitialAd(int level, const std::string& placement) = 0;
};

// Play progress as the analytics services hear of it.
class ILevelAnalytics {
public:
    virtual ~ILevelAnalytics() = default;
    virtual void LevelStart(int level, int attemptNum, const std::string& levelSet) = 0;
    virtual void LevelComplete(int level, int attemptNum, const std::string& levelSet, int numSteps) = 0;
};

class IHintButtonPulse {
public:
    virtual ~IHintButtonPulse() = default;
    virtual void PulseHintButton() = 0;
};

class IQuestProgress {
public:
    virtual ~IQuestProgress() = default;
    virtual void AddQuestProgress(const std::string& questType, int amount) = 0;
};

class IEnvironmentEffects {
public:
    virtual ~IEnvironmentEffects() = default;
    virtual void SetSnowActive(bool active) = 0;
    virtual void LevelBegin() = 0;
    virtual void LevelComplete() = 0;
};

class ILeaderboard {
public:
    virtual ~ILeaderboard() = default;
    virtual void SubmitScore(int trophies) = 0;
};

}  // namespace quorvel
