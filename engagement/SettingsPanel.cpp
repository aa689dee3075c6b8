/*
 * Drives a dialog whose switches and action buttons work on stored values and on scene pointers,
 * each checked for null before use. A tap on a switch writes the store first and then sets the
 * knob from it, so the store and not the knob holds the truth. The actions that apply are gathered
 * in listed_, whose length gives FitDialog the height. Handlers that leave the dialog go through
 * Hide, which outside the main menu brings back the banner that OnShow took away.
 */
#include "engagement/SettingsPanel.h"

#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "monetisation/AdManager.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/Toggle.h"
#include "platform/services/ConsentFlow.h"
#include "platform/services/UrlOpener.h"
#include "play/GameController.h"
#include "play/ScreenInterfaces.h"
#include "presentation/AppHaptics.h"
#include "presentation/Helpers.h"
#include "presentation/SoundManager.h"

namespace quorvel {

namespace {

// A button missing from the scene is skipped. The handler keeps a bare pointer to the panel, so
// the panel must live as long as the button can be clicked.
void Bind(Button* button, SettingsPanel* panel, void (SettingsPanel::*handler)()) {
    if (button) button->onClick.Add([panel, handler] { (panel->*handler)(); });
}

void Show(Button* button, bool shown) {
    if (button) button->object().SetActive(shown);
}

}  // namespace

int SettingsPanel::Toggled(int value) {
    // A damaged value (2, -3) reads as off; one tap must turn it on, not count it down.
    return value == 1 ? 0 : 1;
}

void SettingsPanel::Start() {
    // A second run would add the handlers twice, and one tap on a switch would then take the
    // stored value from 1 to 0 and back to 1.
    if (bound_) return;
    bound_ = true;
    if (soundToggle) soundToggle->onValueChanged.Add([this](bool) { SoundButtonPressed(); });
    if (hapticsToggle) hapticsToggle->onValueChanged.Add([this](bool) { HapticButtonPressed(); });
    Bind(mainMenuButton, this, &SettingsPanel::MainMenuButtonPressed);
    Bind(levelSelectButton, this, &SettingsPanel::LevelSelectButtonPressed);
    Bind(shareButton, this, &SettingsPanel::ShareButtonPressed);
    Bind(removeAdsButton, this, &SettingsPanel::RemoveAdsButtonPressed);
    Bind(privacyButton, this, &SettingsPanel::PrivacyButtonPressed);
    Bind(closeButton, this, &SettingsPanel::CloseButtonPressed);
}

void SettingsPanel::OnShow() {
    // The first showing sets the knobs where the settings are; later ones glide from there.
    SyncToggles(!built_);
    // Must come after the sync, because building sets built_, which decides whether the knobs
    // snap. Later showings keep the column as it stands.
    if (!built_) BuildButtonColumn();
    if (bannerAdverts) bannerAdverts->HideBannerAd();
}

void SettingsPanel::OnCanvasChanged() {
    FitDialog();
}

// Only a stored 1 shows as on, the same test as in Toggled: a damaged 2 shows as off, and the next
// tap stores 1.
void SettingsPanel::SyncToggles(bool snap) {
    if (soundToggle) {
        soundToggle->SetIsOn(SaveManager::LoadInt(StoreKeys::kSound) == 1, false);
        if (snap) soundToggle->Snap();
    }
    if (hapticsToggle) {
        hapticsToggle->SetIsOn(SaveManager::LoadInt(StoreKeys::kHaptic) == 1, false);
        if (snap) hapticsToggle->Snap();
    }
}

// Hides the candidates, then lists and places those that apply, so it can run again when the list
// changes. facebookLoginButton and restorePurchasesButton are hidden here and not listed.
void SettingsPanel::BuildButtonColumn() {
    built_ = true;
    for (Button* b : {mainMenuButton, levelSelectButton, facebookLoginButton, removeAdsButton,
                      restorePurchasesButton, privacyButton})
        Show(b, false);
    listed_.clear();
    for (Button* b : {mainMenuButton, levelSelectButton, shareButton})
        if (b) listed_.push_back(b);
    // Without an ad manager the adverts count as still on, so the button is listed.
    if (removeAdsButton && !(adManager && adManager->AdsAreDisabled()))
        listed_.push_back(removeAdsButton);
    if (privacyButton) listed_.push_back(privacyButton);
    for (size_t i = 0; i < listed_.size(); ++i) {
        Show(listed_[i], true);
        Transform& t = listed_[i]->transform();
        Vec2 at = t.anchoredPosition();
        // The first button sits at 140, the second at 0, the third at -140. Since i counts listed
        // buttons only, one left out leaves no gap.
        at.y = kFirstButtonY - kButtonSpacing * static_cast<float>(i);
        t.SetAnchoredPosition(at);
    }
    FitDialog();
}

void SettingsPanel::FitDialog() {
    if (!dialogBack) return;
    Transform& back = dialogBack->transform;
    const float scale = Helpers::IsTablet() ? kTabletScale : 1.0f;
    back.localScale = {scale, scale, scale};
    // Before the column is built the size set in the scene stands. After that, five actions give 5
    // * 140 + 680 = 1380, which the tablet scale of 0.8 shows as 1104.
    if (built_)
        back.Resize(
            {back.size.x, static_cast<float>(listed_.size()) * kButtonSpacing + kDialogBaseHeight});
    // Placed from its pivot so that it stays centred whatever its height and scale.
    const float height = back.size.y * scale;
    Vec2 at = back.anchoredPosition();
    // A pivot in the middle (0.5) gives 0; one at the top (1) with a height of 1380 gives 690,
    // half the height upwards.
    at.y = (back.pivot.y - 0.5f) * height;
    back.SetAnchoredPosition(at);
}

// The rebuild leaves the button out only if the ad manager already reports adverts as disabled, so
// that state has to change before this call.
void SettingsPanel::HideRemoveAdsButton() {
    Show(removeAdsButton, false);
    // Adverts gone while the game runs: the column closes up and the dialog shrinks with it.
    if (built_) BuildButtonColumn();
}

void SettingsPanel::PlayButtonSound() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
}

void SettingsPanel::SoundButtonPressed() {
    SaveManager::SaveInt(StoreKeys::kSound, Toggled(SaveManager::LoadInt(StoreKeys::kSound)));
    SaveManager::Save();
    SyncToggles(false);
    // After the change, so that switching sound off is silent.
    PlayButtonSound();
}

void SettingsPanel::HapticButtonPressed() {
    SaveManager::SaveInt(StoreKeys::kHaptic, Toggled(SaveManager::LoadInt(StoreKeys::kHaptic)));
    SaveManager::Save();
    AppHaptics::hapticsEnabled = SaveManager::LoadInt(StoreKeys::kHaptic) == 1;
    SyncToggles(false);
    // After the change, so that switching haptics on gives a tick.
    PlayButtonSound();
}

void SettingsPanel::ShareButtonPressed() {
    if (shareManager) shareManager->SendShare();
    PlayButtonSound();
}

void SettingsPanel::PrivacyButtonPressed() {
    PlayButtonSound();
    if (!consentFlow) return;
    // The callback holds its own copy of the address and no pointer to the panel, so it does not
    // depend on the dialog still being there.
    consentFlow->ShowConsentFlowForExistingUser(
        [url = privacyPolicyUrl](const std::optional<ConsentFlow::Error>& error) {
            if (!error) return;
            if (UrlOpener* opener = Platform::Get().urlOpener) opener->Open(url);
            Log::Info(error->message + " ERROR CODE: " + error->code);
        });
}

// Tries the routes in order: a limited offer with time left, then a direct purchase, then the
// store. The dialog closes before a screen opens but stays up for a direct purchase.
void SettingsPanel::RemoveAdsButtonPressed() {
    PlayButtonSound();
    if (!gameController) return;
    Navigator& navigator = gameController->navigator;
    if (gameController->GetRemoveAdsLimitedOfferTimeRemaining() > 0) {
        Hide();
        navigator.Open(ScreenId::RemoveAdsOffer);
        return;
    }
    if (purchaseKit) {
        if (purchaseKit->ExpensiveAdsEnabled())
            purchaseKit->BuyNoAdsExp();
        else
            purchaseKit->BuyNoAds();
        return;
    }
    // The store sells the no-ads product too; it opens over the screen the dialog covered.
    Hide();
    navigator.Open(ScreenId::Store);
}

void SettingsPanel::LevelSelectButtonPressed() {
    PlayButtonSound();
    if (gameController) gameController->navigator.GoToLevelSelect();
    Hide();
}

void SettingsPanel::MainMenuButtonPressed() {
    PlayButtonSound();
    // From the main menu itself there is nowhere to go.
    if (gameController && gameController->gameState != GameState::MainMenu)
        gameController->navigator.GoHome();
    // Comes after the navigation, because Hide reads gameState at this moment to decide about the
    // banner.
    Hide();
}

void SettingsPanel::CloseButtonPressed() {
    PlayButtonSound();
    Hide();
}

void SettingsPanel::Hide() {
    // A dialog already inactive must not bring the banner back or slide out again.
    if (!object().activeSelf()) return;
    if (bannerAdverts && !(gameController && gameController->gameState == GameState::MainMenu))
        bannerAdverts->ShowBannerAd();
    SlideOut(Side::Right, [this] { object().SetActive(false); });
}

}  // namespace quorvel
