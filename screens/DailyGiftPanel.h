#pragma once

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "play/ScreenInterfaces.h"
#include "presentation/PanelFit.h"

namespace quorvel {

class GameController;
class SoundManager;

// Once a day: three boxes, one picked for the day's gift, or an advert that opens all three in
// turn. The schedule and the grant are the controller's; the panel picks the offset and shows it.
class DailyGiftPanel : public Behaviour, public IDailyGiftScreen {
  public:
    GameController* gameController = nullptr;
    SoundManager* soundManager = nullptr;
    IRewardedAdverts* adManager = nullptr;
    // The gift confetti; none until the environment effects exist.
    SceneObject* giftConfettiObject = nullptr;

    Button* panelButton = nullptr;
    Button* choiceGreenButton = nullptr;
    Button* choicePurpleButton = nullptr;
    Button* choiceOrangeButton = nullptr;
    Button* giftLargeButton = nullptr;
    Image* giftLargeLid = nullptr;
    Label* tapBoxText = nullptr;
    Label* tapToOpenText = nullptr;  // on the large box once it can be opened
    Image* rewardCoinImage = nullptr;
    Image* rewardHintCircleImage = nullptr;
    Image* rewardNormalHintIconImage = nullptr;
    Image* rewardArrowsHintIconImage = nullptr;
    Image* rewardRocketHintIconImage = nullptr;
    Image* rewardTotalCoinImage = nullptr;
    Image* rewardTotalHintCircleImage = nullptr;
    Image* rewardTotalNormalHintIconImage = nullptr;
    Image* rewardTotalArrowsHintIconImage = nullptr;
    Image* rewardTotalRocketHintIconImage = nullptr;
    Label* rewardTotalText = nullptr;
    Label* tapToContinueText = nullptr;
    Button* claimAdRewardButton = nullptr;

    void Start() override;
    void OnEnable() override;

    void ChoiceGiftButtonPressed(Button* b);
    void ClaimAdRewardButtonPressed();
    void DailyGiftRewardReceived() override;
    void LargeGiftButtonPressed();
    void PanelTapped();
    void EnableLargeGiftButton();
    void ResetReward();
    void CloseDailyGiftPanel();
    // Keeps the boxes and the gift inside a short canvas.
    void OnCanvasChanged();

    Button* chosenButton = nullptr;
    bool rewardReceived = false;
    bool dailyGiftRewardClaimed = false;

  private:
    // 0 green, 1 purple, 2 orange; -1 for none.
    int ColourOf(const Button* b) const;
    void Choose(Button* b);
    void OpenBox();
    void Prepare();
    bool prepared_ = false;
    PanelFit fit_;
    bool finished_ = false;
};

}  // namespace quorvel
