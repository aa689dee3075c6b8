/*
 * Offers a finished pack's bonus level. Start wires the two buttons; Show replays the entrance and
 * reads levelPackIndex, so that index has to be set before Show. Both buttons close the popup: one
 * asks for a rewarded video, the other starts the level select panel's pack transition.
 */
#include "screens/BonusLevelPopupPanel.h"

#include "platform/SceneObject.h"
#include "play/GameController.h"
#include "presentation/TransformExtension.h"
#include "screens/LevelSelectPanel.h"

namespace quorvel {

void BonusLevelPopupPanel::Start() {
    if (playButton) playButton->onClick.Add([this] { PlayButtonPressed(); });
    if (noThanksButton) noThanksButton->onClick.Add([this] { NoThanksButtonPressed(); });
}

void BonusLevelPopupPanel::Show() {
    object().SetActive(true);
    // A pulse left from an earlier showing could otherwise work against the new entrance.
    if (playButton) RemoveAllAnimations(playButton->transform());
    for (Component* c :
         {static_cast<Component*>(unlockedBannerImage), static_cast<Component*>(playButton),
          static_cast<Component*>(noThanksButton)})
        if (c) c->transform().localScale = {0, 0, 0};
    if (unlockedBannerImage) PopIn(unlockedBannerImage->transform(), 0.2f, 0.1f);
    if (playButton) {
        PopIn(playButton->transform(), 0.2f, 0.2f);
        Pulse(playButton->transform(), Vec3::One() * 1.08f, 1.2f, 0.2f, true);
    }
    // Out of reach until it has popped in.
    if (noThanksButton) PopIn(noThanksButton->transform(), 0.3f, 2.4f);
    if (packCompleteText && gameController && gameController->curLevelSet) {
        const auto& packs = gameController->curLevelSet->levelPacks;
        // An index outside the set's packs leaves the text unchanged.
        if (levelPackIndex >= 0 && levelPackIndex < static_cast<int>(packs.size()))
            packCompleteText->text = packs[levelPackIndex].levelPackName + " PACK COMPLETE!";
    }
}

void BonusLevelPopupPanel::PlayButtonPressed() {
    // A tap arriving after the popup has closed must not request a second advert.
    if (!object().activeSelf()) return;
    // Stored before the advert starts, so the controller knows the pack by the time a reward
    // arrives.
    if (gameController) gameController->bonusLevelPackIndex = levelPackIndex;
    object().SetActive(false);
    if (adManager)
        adManager->ShowRewardedVideo(levelPackIndex, "bonus_level_popup",
                                     RewardType::bonusLevelReward);
}

void BonusLevelPopupPanel::NoThanksButtonPressed() {
    if (!object().activeSelf()) return;
    if (levelSelectPanel) levelSelectPanel->DoPackTransition();
    object().SetActive(false);
}

}  // namespace quorvel
