#pragma once

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "play/ScreenInterfaces.h"
#include "presentation/PanelFit.h"
#include "presentation/Screen.h"
#include "screens/LevelSelectListAdapter.h"

namespace quorvel {

class GameController;
class Navigator;
class SoundManager;
class BonusLevelPopupPanel;
class LevelPackUnlockedPanel;

// The current set as a list of pack cards: play the current level, replay a finished one, open a
// bonus level, buy a pack, or in the daily set play today's or unlock a past day's puzzle. After
// the ninth level of a pack it celebrates, then offers the bonus level or glides to the next pack.
class LevelSelectPanel : public Screen, public ILevelSelectScreen, public ILevelSelectExit {
  public:
    static constexpr float PACK_OFFSET = 0.16f;

    GameController* gameController = nullptr;
    Navigator* navigator = nullptr;
    SoundManager* soundManager = nullptr;
    IRewardedAdverts* adManager = nullptr;
    IBannerAdverts* bannerAdManager = nullptr;
    IEconomyAnalytics* analytics = nullptr;
    BonusLevelPopupPanel* bonusLevelPopupPanel = nullptr;
    LevelPackUnlockedPanel* levelPackUnlockedPanel = nullptr;
    // The three confetti bursts of a finished pack; none until the environment effects exist.
    SceneObject* levelPackConfettiObjects[3] = {};

    Label* levelPackTitleText = nullptr;
    Label* levelPackCompletedText = nullptr;
    Button* playButton = nullptr;
    Button* dailyPuzzleButton = nullptr;
    Image* dailyPuzzleCheckmarkImage = nullptr;
    ListView* list = nullptr;
    LevelSelectListAdapter levelSelectListAdapter;
    bool isDoingAnimations = false;

    void Start() override;
    void OnShow() override;
    // Fits the page between the header and the tab bar.
    void OnCanvasChanged() override;

    void UpdateUI();
    void LoadLevel(int levelNum);
    void PlayButtonPressed();
    void DailyPuzzleButtonPressed();
    void BonusLevelButtonPressed(int levelPackIndex);
    void HideLevelSelectPanel() override;
    void StartPackCompleteCelebration() override;
    void RefreshPlayButton() override;
    Coroutine DoPackCompleteAnimation();
    void DoPackTransition();
    Coroutine DoPackTransitionAnimation();

  private:
    void BindCard(LevelPackPanel& card);
    // Packs of the set, where the list should rest.
    int RestingPack() const;
    bool started_ = false;
    PanelFit fit_;
};

}  // namespace quorvel
