/*
 * Writes the coins, level title and difficulty tag into the header's labels and pops the level
 * text group in and out. Each method first checks its widget pointer, so a panel with some widgets
 * unset skips those parts. The two animation methods share textsShown_, which lets a finishing
 * pop-out tell whether the texts were shown again meanwhile.
 */
#include "core/HeaderPanel.h"

#include "core/Constants.h"
#include "presentation/TransformExtension.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

void HeaderPanel::SetCoinText(int coins) {
    if (coinText) UpdateText(*coinText, std::to_string(coins));
}

void HeaderPanel::SetLevelText(const std::string& text) {
    if (levelText) UpdateText(*levelText, text);
}

void HeaderPanel::SetDifficulty(int difficulty) {
    if (!levelDifficultyText) return;
    Label& tag = *levelDifficultyText;
    switch (difficulty) {
        case 1:
        case 2:
            tag.text = "HARD";
            tag.color = Constants::LEVEL_DIFFICULTY_HARD;
            break;
        case 3:
            tag.text = "BONUS";
            tag.color = Constants::LEVEL_DIFFICULTY_VIP;
            break;
        case 4:
            tag.text = "DAILY";
            tag.color = Constants::LEVEL_DIFFICULTY_DAILY;
            break;
        // The empty text is what makes the UpdateActive call after the switch hide the tag.
        default: tag.text.clear(); break;
    }
    UpdateActive(tag.object(), !tag.text.empty());
}

void HeaderPanel::AnimateLevelTextsIn() {
    if (!levelTexts) return;
    textsShown_ = true;
    levelTexts->SetActive(true);
    RemoveAllAnimations(levelTexts->transform);
    levelTexts->transform.localScale = {0, 0, 0};
    PopIn(levelTexts->transform, 0.4f);
}

void HeaderPanel::AnimateLevelTextsOut(bool /*withTrophyReward*/) {
    if (!levelTexts || !textsShown_) return;
    textsShown_ = false;
    RemoveAllAnimations(levelTexts->transform);
    SceneObject* texts = levelTexts;
    PopOut(levelTexts->transform, 0.3f, 0, [this, texts] {
        // If AnimateLevelTextsIn ran during the pop-out, the flag is true again and the group must
        // stay active.
        if (!textsShown_) texts->SetActive(false);
    });
}

void HeaderPanel::SetTrophyTimerBarScale(float scale) {
    if (trophyTimerBar) trophyTimerBar->transform.localScale = {scale, 1, 1};
}

void HeaderPanel::HideDailyGiftButton() {
    if (dailyGiftButton) UpdateActive(*dailyGiftButton, false);
}

}  // namespace quorvel
