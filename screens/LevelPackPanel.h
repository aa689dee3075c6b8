#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace quorvel {

class GameController;
class LevelPack;

// One level circle of a pack card.
struct LevelPackCircle {
    SceneObject* root = nullptr;
    Button* button = nullptr;
    Image* levelCircle = nullptr;
    Image* greenCircleImage = nullptr;
    Image* circleRingImage = nullptr;
    Image* checkmarkImage = nullptr;
    Image* difficultyImage = nullptr;
    Image* adIconImage = nullptr;
    Label* levelText = nullptr;
    Label* greenLevelText = nullptr;
    int levelNum = 0;

    void SetupUI(Color dark, int current, bool packLocked, bool daily, bool difficult,
                 const GameController& controller);
};

// The bonus level's circle beside the nine.
struct BonusLevelPackCircle {
    SceneObject* root = nullptr;
    Button* button = nullptr;
    Image* levelCircle = nullptr;
    Image* greenCircleImage = nullptr;
    Image* checkmarkImage = nullptr;
    Image* starImage = nullptr;
    Image* adIconImage = nullptr;
    int levelPackIndex = 0;

    void SetupUI(Color dark, int current, const std::string& progressKey);
};

// A pack card in the level select's list: nine circles, the bonus circle, the checkmark of a
// finished pack and, while it is closed, its coin price or trophy requirement. Item views are
// reused while the list scrolls, so SetLevelPack redraws everything and replaces the handlers.
class LevelPackPanel : public Behaviour {
  public:
    static constexpr float WIDTH = 1000;
    static constexpr float HEIGHT = 620;

    // Builds the card's objects under view and the panel on it.
    static LevelPackPanel& Build(SceneObject& view);

    LevelPack* levelPack = nullptr;
    int levelPackIndex = 0;
    GameController* gameController = nullptr;
    bool bonusLevelAvailable = true;
    Image* backgroundPanelImage = nullptr;
    Image* backgroundNatureImage = nullptr;
    Image* checkmarkImage = nullptr;
    Button* unlockButton = nullptr;
    Label* unlockCoinAmountText = nullptr;
    SceneObject* trophyUnlockPanel = nullptr;
    Label* trophyUnlockAmountText = nullptr;
    Label* levelPackTitleText = nullptr;
    std::array<LevelPackCircle, 9> levelPackCircles;
    BonusLevelPackCircle bonusLevelPackCircle;
    SceneObject* moreLevelsComingSoonPanel = nullptr;
    Label* moreLevelsComingSoonText = nullptr;

    // What the card's presses do; the level select sets them.
    std::function<void(int levelNum)> onLevel;
    std::function<void(int packIndex)> onBonus;
    std::function<void()> onStore;  // not enough coins to buy the pack
    std::function<void(int coins, const std::string& packId)> onBought;

    void SetLevelPack(LevelPack& pack, int index, bool hasBonusLevel, GameController& controller);
    void UpdateUI();
    void UnlockButtonPressed();
};

}  // namespace quorvel
