#include <string>

#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "core/Constants.h"
#include "core/RewardRules.h"
#include "engagement/AppReviewManager.h"
#include "engagement/FacebookManager.h"
#include "engagement/LeaderboardManager.h"
#include "engagement/RatingPanel.h"
#include "engagement/SettingsPanel.h"
#include "engagement/ShareManager.h"
#include "engagement/SharePanel.h"
#include "monetisation/AdManager.h"
#include "monetisation/PurchaseKit.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Settings.h"
#include "platform/Toggle.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/DesktopStoreReview.h"
#include "platform/services/SocialServices.h"
#include "platform/services/TestConsentDialog.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"

namespace quorvel {

namespace {

// The desktop forms of the phone's share sheet, review flow, consent dialog and social
// services, drawn over everything else.
void WireOutsideServices(GameScene& scene, SceneFinder& find, const SceneSetup& setup) {
    // All three services are components of this one object, so without it the scene's shareSheet,
    // storeReview and consent keep the values they had.
    SceneObject* services = find("OutsideServices");
    if (!services) return;
    const std::string sheet = "OutsideServices/ShareSheet/";
    auto& share = services->AddComponent<DesktopShareSheet>();
    // The setup decides how each service behaves: the answer and clipboard here, and a mode for
    // the review and the consent dialog below.
    share.answer = setup.share;
    share.clipboard = setup.clipboard;
    share.sheet = find("OutsideServices/ShareSheet");
    share.textLabel = find.Get<Label>(sheet + "Card/textLabel");
    share.linkLabel = find.Get<Label>(sheet + "Card/linkLabel");
    share.copyButton = find.Get<Button>(sheet + "Card/copyButton");
    share.cancelButton = find.Get<Button>(sheet + "Card/cancelButton");
    scene.shareSheet = &share;

    const std::string review = "OutsideServices/ReviewDialog/Card/";
    auto& store = services->AddComponent<DesktopStoreReview>();
    store.mode = setup.review;
    store.dialog = find("OutsideServices/ReviewDialog");
    // The array counts from 0 and the names from 1, so starButtons[0] is starButton1 and
    // starButtons[4] is starButton5.
    for (int i = 0; i < 5; ++i)
        store.starButtons[i] =
            find.Get<Button>(review + "Stars/starButton" + std::to_string(i + 1));
    store.submitButton = find.Get<Button>(review + "submitButton");
    store.notNowButton = find.Get<Button>(review + "notNowButton");
    scene.storeReview = &store;

    const std::string consent = "OutsideServices/ConsentDialog/Card/";
    auto& privacy = services->AddComponent<TestConsentDialog>();
    privacy.mode = setup.consent;
    privacy.dialog = find("OutsideServices/ConsentDialog");
    privacy.allowButton = find.Get<Button>(consent + "allowButton");
    privacy.denyButton = find.Get<Button>(consent + "denyButton");
    scene.consent = &privacy;

    // Any of the three dialogs may be missing from the layout, so null is filtered out here and
    // does not enter the scene's panel list.
    for (SceneObject* o : {share.sheet, store.dialog, privacy.dialog})
        if (o) scene.panels.push_back(o);
}

// A switch row of the settings: its knob, icon and captions, by the row's name.
Toggle* WireSwitch(SceneFinder& find, const std::string& row, const std::string& kind) {
    // Both names go into the paths: row "SoundRow" with kind "sound" gives
    // SettingsPanel/dialogBack/SoundRow/soundToggleButton, and the sprites sprites/ui/sound_on.svg
    // and sound_off.svg. A new switch therefore needs layout names and sprite files that follow
    // the same pattern.
    const std::string at = "SettingsPanel/dialogBack/" + row + "/";
    Button* button = find.Get<Button>(at + kind + "ToggleButton");
    // The Toggle lives on the button's own object, so without a button there is none, and the
    // settings panel stores null for that switch.
    if (!button) return nullptr;
    auto& toggle = button->object().AddComponent<Toggle>();
    toggle.button = button;
    toggle.knob = find.Get<Image>(at + kind + "ToggleButton/" + kind + "ToggleIcon");
    toggle.icon = find.Get<Image>(at + kind + "IconImage");
    toggle.onLabel = find.Get<Label>(at + kind + "OnText");
    toggle.offLabel = find.Get<Label>(at + kind + "OffText");
    toggle.onSprite = "sprites/ui/" + kind + "_on.svg";
    toggle.offSprite = "sprites/ui/" + kind + "_off.svg";
    toggle.onColor = Constants::SETTINGS_ON_GREEN;
    toggle.offColor = Constants::SETTINGS_OFF_RED;
    toggle.labelColor = Constants::SETTINGS_TEXT_GREY;
    return &toggle;
}

// Fills the settings panel from what the scene already holds. Adverts, sound, share manager,
// consent and purchase kit are copied once, so a service wired after this call would not reach the
// panel.
void WireSettingsPanel(GameScene& scene, SceneFinder& find) {
    SceneObject* object = find("SettingsPanel");
    if (!object) return;
    GameController& c = *scene.controller;
    auto& s = object->AddComponent<SettingsPanel>();
    const std::string back = "SettingsPanel/dialogBack/";
    const std::string column = back + "ButtonColumn/";
    s.gameController = &c;
    s.soundManager = scene.sound;
    s.adManager = scene.adManager;
    // The same AdManager serves the panel in two roles, through adManager and through
    // bannerAdverts.
    s.bannerAdverts = scene.adManager;
    s.shareManager = scene.shareManager;
    s.consentFlow = scene.consent;
    // Remove adverts buys the product itself when the kit is there (built before this).
    s.purchaseKit = scene.purchaseKit;
    s.privacyPolicyUrl = Settings::Get("privacyPolicyUrl");
    // The dialog itself is needed as a scene object, while the entries below are the buttons
    // inside it.
    s.dialogBack = find("SettingsPanel/dialogBack");
    s.soundToggle = WireSwitch(find, "SoundRow", "sound");
    s.hapticsToggle = WireSwitch(find, "HapticsRow", "haptics");
    s.mainMenuButton = find.Get<Button>(column + "mainMenuButton");
    s.levelSelectButton = find.Get<Button>(column + "levelSelectButton");
    s.shareButton = find.Get<Button>(column + "shareButton");
    s.removeAdsButton = find.Get<Button>(column + "removeAdsButton");
    s.privacyButton = find.Get<Button>(column + "privacyButton");
    s.closeButton = find.Get<Button>(back + "closeButton");
    // The link goes both ways: the panel has the advert manager, and the manager gets the panel.
    if (scene.adManager) scene.adManager->settingsPanel = &s;
    c.navigator.Attach(ScreenId::Settings, s);
    // The panel starts inactive and placed off the right side of the screen.
    object->SetActive(false);
    s.PlaceOff(Screen::Side::Right);
    scene.settings = &s;
    scene.panels.push_back(object);
    // The header opens it through the navigator, which slides it in.
    if (scene.header) scene.header->settingsPanel = nullptr;
}

// Creates the review manager together with the panel that uses it, so a layout without RatingPanel
// has neither. The manager sits on the controller's object rather than on the panel.
void WireRating(GameScene& scene, SceneFinder& find) {
    SceneObject* object = find("RatingPanel");
    if (!object) return;
    auto& review = scene.controller->object().AddComponent<AppReviewManager>();
    // Set earlier by WireOutsideServices; this is the reason that step has to run before this one.
    review.reviewManager = scene.storeReview;
    auto& r = object->AddComponent<RatingPanel>();
    const std::string body = "RatingPanel/panelImage/";
    r.soundManager = scene.sound;
    r.appReviewManager = &review;
    r.panelImage = find("RatingPanel/panelImage");
    for (int i = 0; i < 5; ++i)
        r.starButtons[i] = find.Get<Button>(body + "Stars/starButton" + std::to_string(i + 1));
    r.okayButton = find.Get<Button>(body + "okayButton");
    r.closeButton = find.Get<Button>(body + "closeButton");
    r.messageText = find.Get<Label>(body + "messageText");
    r.starHint = find(body + "hintText");
    // Registered as a popup by its scene object, whereas the settings panel is attached as a
    // screen by its component.
    scene.controller->navigator.AttachPopup(ScreenId::RatingPrompt, *object);
    scene.rating = &r;
    scene.panels.push_back(object);
}

void WireSharePrompt(GameScene& scene, SceneFinder& find) {
    SceneObject* object = find("SharePanel");
    if (!object) return;
    auto& p = object->AddComponent<SharePanel>();
    p.gameController = scene.controller;
    p.shareManager = scene.shareManager;
    p.soundManager = scene.sound;
    p.panelImage = find("SharePanel/panelImage");
    p.shareButton = find.Get<Button>("SharePanel/panelImage/shareButton");
    p.closeButton = find.Get<Button>("SharePanel/panelImage/closeButton");
    // The layout's text is replaced by the amount from RewardRules, so a changed reward shows here
    // without editing the layout. The badge is optional.
    if (auto* reward = find.Get<Label>("SharePanel/panelImage/RewardBadge/rewardText"))
        reward->text = std::to_string(RewardRules::SHARE_REWARD_COINS);
    scene.controller->navigator.AttachPopup(ScreenId::SharePrompt, *object);
    scene.sharePrompt = &p;
    scene.panels.push_back(object);
}

}  // namespace

void WireSettings(GameScene& scene, SceneFinder& find, const SceneSetup& setup) {
    if (!scene.controller) return;
    // Runs before everything else here, because the share sheet, the review service and the
    // consent dialog are copied out of the scene further down.
    WireOutsideServices(scene, find, setup);

    SceneObject& managers = scene.controller->object();
    auto& share = SceneObject::Create("ShareManager", managers).AddComponent<ShareManager>();
    share.shareSheet = scene.shareSheet;
    share.appStoreURL = Settings::Get("storePageUrl");
    // Must be stored before the panels are wired: both the settings panel and the share prompt
    // read it from the scene.
    scene.shareManager = &share;
    if (scene.header) scene.header->shareManager = &share;

    // Social login and the leaderboard: called, and inert.
    SceneObject& social = SceneObject::Create("SocialManagers", managers);
    // The two inert services sit on the same object as the managers that point to them, so they
    // share one owner.
    auto& login = social.AddComponent<InertSocialLogin>();
    auto& board = social.AddComponent<InertLeaderboard>();
    auto& facebook = social.AddComponent<FacebookManager>();
    facebook.service = &login;
    scene.facebook = &facebook;
    auto& leaderboard = social.AddComponent<LeaderboardManager>();
    leaderboard.service = &board;
    scene.controller->leaderboardManager = &leaderboard;
    if (scene.header) scene.header->leaderboardManager = &leaderboard;

    WireSettingsPanel(scene, find);
    WireRating(scene, find);
    WireSharePrompt(scene, find);
}

}  // namespace quorvel
