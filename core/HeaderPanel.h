#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"

namespace quorvel {

class GameController;

// The bar at the top: coins, the level title with its difficulty tag, the trophy timer bar.
// It grows with the economy; for now it shows what the level flow needs.
class HeaderPanel : public Behaviour {
public:
    GameController* gameController = nullptr;
    Label* coinText = nullptr;
    Label* levelText = nullptr;
    Label* levelDifficultyText = nullptr;
    SceneObject* levelTexts = nullptr;  // the group that slides in with a level
    SceneObject* trophyTimerBar = nullptr;
    SceneObject* dailyGiftButton = nullptr;

    void SetCoinText(int coins);
    void SetLevelText(const std::string& text);
    // 1 and 2: "HARD", 3: "BONUS", 4: "DAILY"; anything else hides the tag.
    void SetDifficulty(int difficulty);
    void AnimateLevelTextsIn();
    void AnimateLevelTextsOut(bool withTrophyReward);
    void SetTrophyTimerBarScale(float scale);
    void HideDailyGiftButton();

private:
    bool textsShown_ = false;
};

}  // namespace quorvel
