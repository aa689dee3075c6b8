#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "play/ScreenInterfaces.h"
#include "presentation/PanelFit.h"
#include "presentation/Screen.h"

namespace quorvel {

class GameController;
class HintRewardPanel;
class QuestManager;
class SoundManager;

// The three quests in fixed slots, each with its kind's icon, progress, the reward of the tier
// on offer and a collect button; the countdown to the next draw, the coin total and a button
// that draws new quests for a rewarded advert, once a cycle.
class QuestPanel : public Screen, public IQuestScreen {
  public:
    static constexpr int kSlots = 3;

    GameController* gameController = nullptr;
    QuestManager* questManager = nullptr;
    IRewardedAdverts* adManager = nullptr;
    HintRewardPanel* hintRewardPanel = nullptr;
    SoundManager* soundManager = nullptr;

    struct Slot {
        Label* questHeaderText = nullptr;
        Label* questAmountText = nullptr;
        Label* coinAmountText = nullptr;
        SceneObject* collectedText = nullptr;
        Image* trophyIconImage = nullptr;
        Image* coinIconImage = nullptr;
        Image* adRewardIconImage = nullptr;
        Image* starIconImage = nullptr;
        Image* hintIconImage = nullptr;
        Button* collectButton = nullptr;
        Image* coinRewardAmountIconImage = nullptr;
        Image* hintRewardAmountIconImage = nullptr;
        Image* progressFillImage = nullptr;  // stretched across its track by the progress
    };
    std::array<Slot, kSlots> slots;
    Image* coinTotalIconImage = nullptr;
    Label* coinTotalText = nullptr;
    Button* refrshButton = nullptr;
    Label* refreshTimeText = nullptr;
    Button* closeButton = nullptr;

    void Start() override;
    void Update() override;
    void OnShow() override { UpdateQuests(); }
    void OnCanvasChanged() override;

    void UpdateQuests() override;
    void CloseButtonPressed();
    void RefreshButtonPressed();
    // Slot 0 to 2: pays the tier on offer when it is reached, and moves on to the next.
    void CollectButtonPressed(int slot);
    void CollectButton1Pressed() { CollectButtonPressed(0); }
    void CollectButton2Pressed() { CollectButtonPressed(1); }
    void CollectButton3Pressed() { CollectButtonPressed(2); }
    void DoNothing() {}

    // "Refresh in HH:MM:SS"; never below zero.
    static std::string RefreshText(int32_t secondsLeft);

  private:
    Coroutine FlyHint(int slot);
    PanelFit fit_;
};

}  // namespace quorvel
