#pragma once

#include <string>
#include <vector>

#include "monetisation/AdScreenInterfaces.h"
#include "presentation/Screen.h"

namespace quorvel {

class AdManager;
class Button;
class ConsentFlow;
class GameController;
class IBannerAdverts;
class INoAdsPurchase;
class IShareSheet;
class SceneObject;
class SoundManager;
class Toggle;

// The settings dialog from the header: the sound and haptics switches, kept in the store, and a
// column of actions (main menu, level select, share, remove adverts while they show, privacy
// choices) whose number sets the dialog's height.
class SettingsPanel : public Screen, public IRemoveAdsButtonOwner {
  public:
    static constexpr float kButtonSpacing = 140;
    static constexpr float kFirstButtonY = 140;
    // The title, the two switches and the version line: the version follows the last action
    // as closely as the switches follow the title.
    static constexpr float kDialogBaseHeight = 680;
    static constexpr float kTabletScale = 0.8f;

    // Scene references.
    GameController* gameController = nullptr;
    SoundManager* soundManager = nullptr;
    AdManager* adManager = nullptr;  // whether adverts are still sold
    IBannerAdverts* bannerAdverts = nullptr;
    IShareSheet* shareManager = nullptr;
    INoAdsPurchase* purchaseKit = nullptr;  // none: remove adverts opens the store
    ConsentFlow* consentFlow = nullptr;
    std::string privacyPolicyUrl;  // opened when the privacy choices cannot be shown
    SceneObject* dialogBack = nullptr;
    Toggle* soundToggle = nullptr;
    Toggle* hapticsToggle = nullptr;
    Button* mainMenuButton = nullptr;
    Button* levelSelectButton = nullptr;
    Button* facebookLoginButton = nullptr;
    Button* removeAdsButton = nullptr;
    Button* restorePurchasesButton = nullptr;
    Button* privacyButton = nullptr;
    Button* shareButton = nullptr;
    Button* closeButton = nullptr;

    void Start() override;
    void OnShow() override;
    void OnCanvasChanged() override;
    void HideRemoveAdsButton() override;

    void SoundButtonPressed();
    void HapticButtonPressed();
    void ShareButtonPressed();
    void PrivacyButtonPressed();
    void RemoveAdsButtonPressed();
    void LevelSelectButtonPressed();
    void MainMenuButtonPressed();
    void CloseButtonPressed();

    // The actions listed, top to bottom, once the dialog has first shown.
    const std::vector<Button*>& listedButtons() const { return listed_; }
    // A stored switch after a tap: 1 (on) goes off, anything else comes on.
    static int Toggled(int value);

  private:
    void BuildButtonColumn();
    void FitDialog();
    void SyncToggles(bool snap);
    void Hide();
    void PlayButtonSound();

    std::vector<Button*> listed_;
    bool built_ = false;
    bool bound_ = false;
};

}  // namespace quorvel
