/*
 * Shows the manager's three quests in fixed slots and pays out a tier when its button is pressed.
 * UpdateQuests redraws every slot from the manager's current state, while Update polls the
 * countdown and the coin total. A collect press checks the quest, pays and claims in one store
 * batch, starts the matching effect and then redraws. The panel keeps no quest data of its own, so
 * any change to a quest needs an UpdateQuests call to be seen.
 */
#include "engagement/QuestPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/Constants.h"
#include "core/SaveManager.h"
#include "engagement/QuestManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Transform.h"
#include "play/GameController.h"
#include "play/HintRewardPanel.h"
#include "presentation/Effects.h"
#include "presentation/SoundManager.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

// Takes a null component, so a slot with parts left unassigned still draws the rest.
void Show(Component* c, bool shown) {
    if (c) UpdateActive(c->object(), shown);
}

void SetText(Label* label, const std::string& text) {
    if (label) UpdateText(*label, text);
}

}  // namespace

void QuestPanel::Start() {
    if (closeButton) closeButton->onClick.Add([this] { CloseButtonPressed(); });
    if (refrshButton) refrshButton->onClick.Add([this] { RefreshButtonPressed(); });
    // The slot number is captured by value, so each button keeps its own; a reference would
    // outlive the loop variable.
    for (int k = 0; k < kSlots; ++k)
        if (Button* b = slots[k].collectButton)
            b->onClick.Add([this, k] { CollectButtonPressed(k); });
    UpdateQuests();
}

std::string QuestPanel::RefreshText(int32_t secondsLeft) {
    const int32_t t = std::max(secondsLeft, 0);
    const int32_t hours = t / 3600;
    // 3725 seconds give 1 hour, 62 - 60 = 2 minutes and 5 seconds, "01:02:05". A full day reads
    // "24:00:00", as hours don't wrap.
    const int32_t minutes = t / 60 - hours * 60;
    const int32_t seconds = t % 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "Refresh in %02d:%02d:%02d", hours, minutes, seconds);
    return buf;
}

void QuestPanel::Update() {
    if (questManager) SetText(refreshTimeText, RefreshText(questManager->questRefreshTimeLeft));
    if (gameController) SetText(coinTotalText, std::to_string(gameController->ShownCoins()));
}

// Safe to call repeatedly: everything shown is set again from the quest, including what an earlier
// kind or tier left behind.
void QuestPanel::UpdateQuests() {
    if (!questManager) return;
    Show(refrshButton, !questManager->QuestsRefreshed());
    for (int k = 0; k < kSlots; ++k) {
        Slot& s = slots[k];
        const Quest* q = questManager->QuestInSlot(k);
        // A redraw can put another kind in this slot, so all five kind icons are hidden before one
        // is shown below.
        for (Image* icon : {s.trophyIconImage, s.coinIconImage, s.adRewardIconImage,
                            s.starIconImage, s.hintIconImage})
            Show(icon, false);
        if (!q) continue;
        SetText(s.questHeaderText, q->GetQuestHeaderText());
        SetText(s.questAmountText, q->GetAmountText());
        SetText(s.coinAmountText, "x " + std::to_string(q->GetCoinAmount()));
        // Once the third tier is claimed, the collected mark takes the place of the button.
        if (s.collectedText) UpdateActive(*s.collectedText, q->IsFinished());
        Show(s.collectButton, !q->IsFinished());
        if (s.collectButton) {
            const bool ready = q->IsReady();
            // An unreached tier keeps its button visible but greyed and unresponsive.
            s.collectButton->interactable = ready;
            if (auto* image = s.collectButton->object().GetComponent<Image>())
                image->color =
                    ready ? Constants::LETTER_GREEN : Constants::BUTTON_DISABLED_GREEN_COLOR;
        }
        // The star serves every kind without an icon of its own: the plain, hard, emoji, logo and
        // bonus level quests.
        Image* icon = s.starIconImage;
        switch (q->type) {
            case Quest::QuestType::watchRewardVideo:
                icon = s.adRewardIconImage;
                break;
            case Quest::QuestType::trophies:
                icon = s.trophyIconImage;
                break;
            case Quest::QuestType::coins:
                icon = s.coinIconImage;
                break;
            case Quest::QuestType::useHint:
                icon = s.hintIconImage;
                break;
            default:
                break;
        }
        Show(icon, true);
        // A reward of exactly 1 stands for a hint, any other amount for coins.
        // CollectButtonPressed decides what to pay by the same test, so the two must change
        // together.
        Show(s.coinRewardAmountIconImage, q->GetCoinAmount() != 1);
        Show(s.hintRewardAmountIconImage, q->GetCoinAmount() == 1);
        if (s.progressFillImage) {
            Transform& t = s.progressFillImage->transform();
            const Transform* track = t.parent();
            const float fill = q->ProgressFill();
            // The width comes from the parent track: a 400 wide track with 7 of 10 done gives 280.
            // At zero the image is switched off below instead of being drawn with no width.
            t.size.x = (track ? track->size.x : t.size.x) * fill;
            s.progressFillImage->enabled = fill > 0;
        }
    }
}

void QuestPanel::CloseButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    // Deactivation is handed to SlideOut as a callback, not done here at once.
    SlideOut(Side::Right, [this] { object().SetActive(false); });
}

void QuestPanel::RefreshButtonPressed() {
    // Once a cycle; a press while the advert is being asked for asks nothing more.
    if (!questManager || questManager->QuestsRefreshed()) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    // Only asks for the advert, with questRefreshReward naming what it is for. Nothing is drawn
    // here, and the button stays until UpdateQuests runs with the cycle marked as refreshed.
    if (adManager) adManager->ShowRewardedVideo(0, "quest_refresh", RewardType::questRefreshReward);
}

void QuestPanel::CollectButtonPressed(int slot) {
    if (!questManager || !gameController || slot < 0 || slot >= kSlots) return;
    const Quest* q = questManager->QuestInSlot(slot);
    // Asked of the quest, not of the button: a second tap in the same frame pays nothing.
    if (!q || !q->IsReady()) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    const Quest::QuestType type = q->type;
    // Read before the claim, because q points at the live quest and ClaimQuest moves it on. For a
    // completeLevel quest the first tier pays 20, but after the claim the same call would give 30.
    const int reward = q->GetCoinAmount();
    {
        // The reward and the claim reach the disk together: a kill during the flight loses
        // neither and repeats neither.
        KeyValueStore::Batch batch(SaveManager::store());
        if (reward == 1)
            gameController->AddNormalHint();
        else
            gameController->AddCoinsInFlight(reward);
        questManager->ClaimQuest(type);
    }
    // From here on it is display only; the reward and the claim are already recorded.
    Slot& s = slots[slot];
    if (reward == 1) {
        if (hintRewardPanel) hintRewardPanel->PopOutNormalHintPanel();
        StartCoroutine(FlyHint(slot));
    } else if (s.coinRewardAmountIconImage && coinTotalIconImage) {
        // The callbacks hold the controller and not this panel, so they don't depend on the panel
        // while the coins fly.
        GameController* c = gameController;
        Effects::DoCoinEffect(
            *s.coinRewardAmountIconImage, *coinTotalIconImage, reward, [c] { c->CoinLanded(); },
            [c] { c->LandAllCoins(); });
        if (soundManager) soundManager->PlayCollectCoinsSound();
    } else {
        // With no icons to fly between, no effect will report the coins as landed, so they are
        // landed at once.
        gameController->LandAllCoins();
    }
    // Brings up the next tier, which may be ready already if the total has passed its target too.
    UpdateQuests();
}

// Relies on the slot having been range checked by CollectButtonPressed. The icons are looked up
// after the wait, and a missing one skips the flight without touching the hint already added.
Coroutine QuestPanel::FlyHint(int slot) {
    co_await Wait(0.27);
    Image* from = slots[slot].hintRewardAmountIconImage;
    Image* to = hintRewardPanel ? hintRewardPanel->normalHintIconImage : nullptr;
    if (from && to)
        Effects::DoHintEffect(
            *from, *to, 1, [] {}, [this] { DoNothing(); });
}

void QuestPanel::OnCanvasChanged() {
    fit_.Remember(object());
    // Clear of the banner strip along the bottom edge.
    fit_.Apply(30, 120);
}

}  // namespace quorvel
