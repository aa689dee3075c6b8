#pragma once

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class GameController;
class LevelSelectPanel;

// After a finished pack: its bonus level, opened by a rewarded advert, or no thanks and on to
// the next pack.
class BonusLevelPopupPanel : public Behaviour {
  public:
    GameController* gameController = nullptr;
    IRewardedAdverts* adManager = nullptr;
    LevelSelectPanel* levelSelectPanel = nullptr;
    Label* packCompleteText = nullptr;
    Image* unlockedBannerImage = nullptr;
    Button* playButton = nullptr;
    Button* noThanksButton = nullptr;
    int levelPackIndex = 0;

    void Start() override;
    void Show();
    void PlayButtonPressed();
    void NoThanksButtonPressed();
};

}  // namespace quorvel
