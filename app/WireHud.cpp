/*
 * Connects the header, the daily gift dialog and the level-complete screen to the layout: it looks
 * up each widget by path, stores the pointer in the component that uses it and, for many buttons,
 * attaches a member function as click handler. The header component must already be in the scene,
 * while the other two are created here. Sound, adverts, hint rewards and the environment are
 * copied from the scene at this moment, so the wiring that sets them has to run earlier. The paths
 * are plain strings: renaming an object in the layout breaks its lookup without a compile error.
 */
#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "monetisation/AdManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "play/HintRewardPanel.h"
#include "presentation/SoundManager.h"
#include "screens/DailyGiftPanel.h"
#include "screens/EnvironmentController.h"
#include "screens/LevelCompletePanel.h"

namespace quorvel {

namespace {

// Finds a button and makes a click call a member function on the owner. It returns the button, so
// one call both attaches the handler and fills the owner's field. The owner's type is deduced from
// two arguments, which must agree: a handler inherited from a base class would not compile with a
// derived owner.
template <class Owner>
Button* Bind(SceneFinder& find, const std::string& path, Owner* owner, void (Owner::*handler)()) {
    Button* button = find.Get<Button>(path);
    // The owner is held as a raw pointer and used at each click, so it must outlive the button.
    // Calling Bind twice for one path would add a second handler on top of the first.
    if (button) button->onClick.Add([owner, handler] { (owner->*handler)(); });
    return button;
}

// Fills a header component that already exists; without one nothing is looked up and no button
// gets a handler.
void WireHeader(GameScene& scene, SceneFinder& find) {
    if (!scene.header) return;
    HeaderPanel& h = *scene.header;
    const std::string top = "HeaderPanel/TopBar/";
    h.soundManager = scene.sound;
    h.storePanel = find("StorePanel");
    // Screens of their own, to come; their buttons stay inert until the layout has them.
    h.settingsPanel = find.NotBuiltYet("SettingsPanel");
    h.questPanel = find.NotBuiltYet("QuestPanel");
    h.dailyGiftPanel = find("DailyGiftPanel");
    h.limitedOfferPanel = find.NotBuiltYet("LimitedOfferPanel");
    h.removeAdsLimitedOfferPanel = find.NotBuiltYet("RemoveAdsLimitedOfferPanel");

    h.homeButton = Bind(find, top + "homeButton", &h, &HeaderPanel::HomeButtonPressed);
    h.shareButton = Bind(find, top + "shareButton", &h, &HeaderPanel::ShareButtonPressed);
    h.storeButton = Bind(find, top + "storeButton", &h, &HeaderPanel::StoreButtonPressed);
    h.settingsButton = Bind(find, top + "settingsButton", &h, &HeaderPanel::SettingsButtonPressed);
    // Only looked up, with no handler attached, unlike its neighbours in the top bar.
    h.leaderboardButton = find.Get<Button>(top + "leaderboardButton");
    h.questButton = Bind(find, "HeaderPanel/questButton", &h, &HeaderPanel::QuestButtonPressed);
    // Guarded because the transform is reached through the button. The stored address points into
    // the button's own data and is valid only as long as the button is.
    if (h.questButton) h.questButtonRectTransform = &h.questButton->transform();
    h.limitedOfferButton =
        Bind(find, "HeaderPanel/limitedOfferButton", &h, &HeaderPanel::LimitedOfferButtonPressed);
    // The label sits two levels below its button, inside CountdownBack, so the full path is
    // spelled out.
    h.limitedOfferCountdownText =
        find.Get<Label>("HeaderPanel/limitedOfferButton/CountdownBack/limitedOfferCountdownText");
    h.removeAdsButton =
        Bind(find, "HeaderPanel/removeAdsButton", &h, &HeaderPanel::RemoveAdsButtonPressed);
    h.dailyGiftButton =
        Bind(find, "HeaderPanel/dailyGiftButton", &h, &HeaderPanel::DailyGiftButtonPressed);

    h.coinText = find.Get<Label>(top + "CoinBadge/coinText");
    h.coinIconImage = find.Get<Image>(top + "CoinBadge/coinIconImage");

    // Prefixes end in a slash and serve children only; the group object itself is looked up
    // without it, as in the next line.
    const std::string title = top + "levelTexts/";
    h.levelTexts = find(top + "levelTexts");
    h.levelText = find.Get<Label>(title + "levelText");
    h.levelDifficultyTagObject = find(title + "levelDifficultyTagObject");
    h.levelDifficultyTagText =
        find.Get<Label>(title + "levelDifficultyTagObject/levelDifficultyTagText");
    h.levelDifficultyCoinText =
        find.Get<Label>(title + "levelDifficultyTagObject/levelDifficultyCoinText");
    h.levelDifficultySkullImage =
        find.Get<Image>(title + "levelDifficultyTagObject/levelDifficultySkullImage");

    h.questBadgeIconImage = find.Get<Image>("HeaderPanel/questButton/questBadgeIconImage");
    // The number is a child of the badge icon, not of the quest button directly, so moving the
    // icon in the layout changes this path too.
    h.questBadgeNumberText =
        find.Get<Label>("HeaderPanel/questButton/questBadgeIconImage/questBadgeNumberText");

    const std::string trophies = top + "trophyGroup/";
    h.trophyGroup = find(top + "trophyGroup");
    h.trophyIconImage = find.Get<Image>(trophies + "trophyIconImage");
    h.trophyText = find.Get<Label>(trophies + "trophyText");
    h.trophyRewardImage = find.Get<Image>(trophies + "trophyRewardImage");
    // The reward text hangs below the reward image, unlike trophyText, which is a direct child of
    // the group.
    h.trophyRewardText = find.Get<Label>(trophies + "trophyRewardImage/trophyRewardText");

    const std::string bar = "HeaderPanel/trophyTimerBar/";
    h.trophyTimerBar = find("HeaderPanel/trophyTimerBar");
    // The fill lies inside the track, while the three trophy images and texts are direct children
    // of the bar.
    h.trophyTimerBarFillImage =
        find.Get<Image>(bar + "trophyTimerBarTrack/trophyTimerBarFillImage");
    h.trophyImage1 = find.Get<Image>(bar + "trophyImage1");
    h.trophyImage2 = find.Get<Image>(bar + "trophyImage2");
    h.trophyImage3 = find.Get<Image>(bar + "trophyImage3");
    h.trophyText1 = find.Get<Label>(bar + "trophyText1");
    h.trophyText2 = find.Get<Label>(bar + "trophyText2");
    h.trophyText3 = find.Get<Label>(bar + "trophyText3");
}

// Creates the level-complete component and links it both ways with the controller. A layout
// without the panel leaves scene.levelComplete and the controller's two pointers untouched; with
// the panel, the controller must exist.
void WireLevelComplete(GameScene& scene, SceneFinder& find) {
    SceneObject* panelObject = find("LevelCompletePanel");
    if (!panelObject) return;
    auto& p = panelObject->AddComponent<LevelCompletePanel>();
    scene.levelComplete = &p;
    GameController& c = *scene.controller;
    c.levelCompletePanel = &p;
    // One component serves as both the panel and the rewards of the controller, so the two
    // pointers must change together.
    c.levelCompleteRewards = &p;
    p.gameController = &c;
    p.soundManager = scene.sound;
    p.headerPanel = scene.header;
    // Set by WireEconomy; if that runs later, this panel keeps the older value.
    p.hintRewardPanel = scene.hintReward;
    p.adManager = scene.adManager;
    // One manager fills both advert fields, and the pointer comes from WireAdverts.
    p.bannerAdManager = scene.adManager;
    p.backgroundsStorePanel = find("BackgroundsStorePanel");
    // WireEnvironment sets the scene's environment only when the layout has both Effects and Snow;
    // otherwise the confetti pointer keeps its default.
    if (scene.environment) p.giftConfettiObject = scene.environment->giftConfettiObject;

    // Each prefix builds on the one for its parent, so a moved group is corrected in one place.
    // For example, bar + "progressBarTrack/progressText" becomes
    // "LevelCompletePanel/levelCompleteRewards/progressBarObject/progressBarTrack/progressText".
    const std::string root = "LevelCompletePanel/";
    const std::string rewards = root + "levelCompleteRewards/";
    const std::string buttons = root + "levelCompleteButtons/";
    const std::string bar = rewards + "progressBarObject/";
    const std::string card = rewards + "tournamentInfoPanel/";
    const std::string gift = root + "giftEarnedPanel/giftEarnedBackImage/";
    using P = LevelCompletePanel;

    p.levelCompleteButtons = find(root + "levelCompleteButtons");
    p.levelCompleteRewards = find(root + "levelCompleteRewards");
    p.claimButton = Bind(find, buttons + "claimButton", &p, &P::ClaimButtonPressed);
    p.claimCoinsText = find.Get<Label>(buttons + "claimButton/claimCoinsText");
    p.levelCompleteClaimCoinImage =
        find.Get<Image>(buttons + "claimButton/levelCompleteClaimCoinImage");
    p.noThanksButton = Bind(find, buttons + "noThanksButton", &p, &P::NoThanksButtonPressed);
    p.noThanksButtonText = find.Get<Label>(buttons + "noThanksButton/noThanksButtonText");
    p.levelCompleteBanner = find.Get<Image>(root + "levelCompleteBanner");
    p.levelCompleteText = find.Get<Label>(root + "levelCompleteBanner/levelCompleteText");
    p.crossPromoImage = find.Get<Image>(root + "crossPromoImage");
    p.rewardCoinsText = find.Get<Label>(rewards + "rewardCoinsText");
    p.levelCompleteCoinImage = find.Get<Image>(rewards + "levelCompleteCoinImage");

    p.progressBarObject = find(rewards + "progressBarObject");
    p.progressFillBarImage = find.Get<Image>(bar + "progressBarTrack/progressFillBarImage");
    p.progressText = find.Get<Label>(bar + "progressBarTrack/progressText");
    p.progressGiftImage = find.Get<Image>(bar + "progressGiftImage");

    p.tournamentInfoPanel = find(rewards + "tournamentInfoPanel");
    p.avatarImage = find.Get<Image>(card + "avatarImage");
    p.playerNameText = find.Get<Label>(card + "playerNameText");
    p.trophyTotalText = find.Get<Label>(card + "trophyTotalText");
    p.rankText = find.Get<Label>(card + "rankText");

    p.giftEarnedPanel = find(root + "giftEarnedPanel");
    p.giftEarnedBackImage = find.Get<Image>(root + "giftEarnedPanel/giftEarnedBackImage");
    // The gift's buttons and contents are children of giftEarnedBackImage, which is why they use
    // the gift prefix while the two lookups above start from root.
    p.giftEarnedGiftButton = Bind(find, gift + "giftEarnedGiftButton", &p, &P::GiftImagePressed);
    p.giftNormalHintObject = find(gift + "giftNormalHintObject");
    p.giftArrowsHintObject = find(gift + "giftArrowsHintObject");
    p.giftRocketHintObject = find(gift + "giftRocketHintObject");
    p.giftBackgroundObject = find(gift + "giftBackgroundObject");
    p.giftCoinsObject = find(gift + "giftCoinsObject");
    p.giftCoinsText = find.Get<Label>(gift + "giftCoinsObject/giftCoinsText");
    p.giftRewardButton =
        Bind(find, gift + "giftRewardButton", &p, &P::CollectGiftRewardButtonPressed);
    p.giftCollectButton = Bind(find, gift + "giftCollectButton", &p, &P::CollectGiftButtonPressed);
    p.giftViewBackgroundsButton =
        Bind(find, gift + "giftViewBackgroundsButton", &p, &P::ViewBackgroundsButtonPressed);
    // Only the gift overlay joins the scene's panel list here, not the level-complete panel around
    // it.
    scene.panels.push_back(p.giftEarnedPanel);
}

void WireDailyGift(GameScene& scene, SceneFinder& find) {
    SceneObject* object = find("DailyGiftPanel");
    // Checked before the component is added, so a scene without a controller gets no half-wired
    // gift panel.
    if (!object || !scene.controller) return;
    auto& g = object->AddComponent<DailyGiftPanel>();
    const std::string p = "DailyGiftPanel/";
    g.gameController = scene.controller;
    g.soundManager = scene.sound;
    g.adManager = scene.adManager;
    // This button is a component of the panel object itself, so it is fetched from the object
    // rather than by a child path.
    g.panelButton = object->GetComponent<Button>();
    // The buttons from here on are stored without Bind; this function attaches no click handlers
    // to them.
    g.choiceGreenButton = find.Get<Button>(p + "choiceGreenButton");
    g.choicePurpleButton = find.Get<Button>(p + "choicePurpleButton");
    g.choiceOrangeButton = find.Get<Button>(p + "choiceOrangeButton");
    g.giftLargeButton = find.Get<Button>(p + "giftLargeButton");
    g.giftLargeLid = find.Get<Image>(p + "giftLargeButton/giftLargeLid");
    g.tapBoxText = find.Get<Label>(p + "tapBoxText");
    g.tapToOpenText = find.Get<Label>(p + "giftLargeButton/tapToOpenText");
    g.rewardCoinImage = find.Get<Image>(p + "rewardCoinImage");
    g.rewardHintCircleImage = find.Get<Image>(p + "rewardHintCircleImage");
    g.rewardNormalHintIconImage = find.Get<Image>(p + "rewardNormalHintIconImage");
    g.rewardArrowsHintIconImage = find.Get<Image>(p + "rewardArrowsHintIconImage");
    g.rewardRocketHintIconImage = find.Get<Image>(p + "rewardRocketHintIconImage");
    // The total's pictures mirror the five above: coin, hint circle and the three hint kinds. A
    // new kind of reward needs a picture in both sets.
    g.rewardTotalCoinImage = find.Get<Image>(p + "rewardTotalCoinImage");
    g.rewardTotalHintCircleImage = find.Get<Image>(p + "rewardTotalHintCircleImage");
    g.rewardTotalNormalHintIconImage = find.Get<Image>(p + "rewardTotalNormalHintIconImage");
    g.rewardTotalArrowsHintIconImage = find.Get<Image>(p + "rewardTotalArrowsHintIconImage");
    g.rewardTotalRocketHintIconImage = find.Get<Image>(p + "rewardTotalRocketHintIconImage");
    g.rewardTotalText = find.Get<Label>(p + "rewardTotalText");
    g.tapToContinueText = find.Get<Label>(p + "tapToContinueText");
    g.claimAdRewardButton = find.Get<Button>(p + "claimAdRewardButton");
    if (scene.environment) g.giftConfettiObject = scene.environment->giftConfettiObject;
    scene.controller->dailyGiftPanel = &g;
    scene.dailyGift = &g;
    scene.panels.push_back(object);
}

}  // namespace

// The three steps do not read each other's results. Their order shows only in the scene's panel
// list, where the daily gift comes before the earned-gift overlay.
void WireHud(GameScene& scene, SceneFinder& find) {
    WireHeader(scene, find);
    WireDailyGift(scene, find);
    WireLevelComplete(scene, find);
}

}  // namespace quorvel
