/*
 * Presents a waiting tournament prize and pays it out on collect. ShowPending only reads the prize
 * from the manager, so it can be called repeatedly; CollectButtonPressed takes it, credits the
 * wallet and then lets coins fly to the header while the panel closes.
 */
#include "engagement/TournamentRewardPanel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engagement/TournamentManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "presentation/Effects.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

void TournamentRewardPanel::SetPlacement(const std::string& placement, int coins) {
    if (placementText) placementText->text = "You placed " + placement + " and earned";
    if (coinText) coinText->text = "x " + std::to_string(coins);
    coinNum = coins;
}

bool TournamentRewardPanel::ShowPending() {
    if (!tournamentManager || tournamentManager->PendingPrize() <= 0) return false;
    SetPlacement(tournamentManager->PendingPlace(), tournamentManager->PendingPrize());
    // A panel already open gets the new text but does not pop in again.
    if (!object().activeSelf()) {
        object().SetActive(true);
        if (card) PopIn(card->transform, 0.3f);
    }
    return true;
}

void TournamentRewardPanel::CollectButtonPressed() {
    // The panel is switched off at the end of this method, so a second press stops here.
    if (!tournamentManager || !gameController || !object().activeInHierarchy()) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    GameController& c = *gameController;
    // Read before AddCoins, as the header counts up from this value.
    const int before = c.numCoins;
    int prize = 0;
    {
        // Taken from the store and put in the wallet together: a kill pays it now or later.
        KeyValueStore::Batch batch(*Platform::Get().store);
        prize = tournamentManager->TakePendingPrize();
        if (prize > 0) c.AddCoins(prize);
    }
    coinNum = 0;
    if (prize > 0 && coinImage && headerPanel && headerPanel->coinIconImage) {
        HeaderPanel* header = headerPanel;
        // The wallet already holds the prize, so the header is set back to the old amount for the
        // coins to count up.
        header->SetCoinText(before);
        const int icons = std::min(prize, MAX_FLYING_COINS);
        // Shared by the copies of the callback, which outlive this call.
        auto landed = std::make_shared<int>(0);
        Effects::DoCoinEffect(
            *coinImage, *header->coinIconImage, icons,
            [header, before, prize, icons, landed] {
                *landed = std::min(*landed + 1, icons);
                // Multiplying before dividing keeps the steps even and the last one exact: a prize
                // of 50 with 20 icons adds 2, then 5, then 7, up to 50.
                header->SetCoinText(before + prize * *landed / icons);
            },
            [header, &c] { header->SetCoinText(c.numCoins); });
    }
    object().SetActive(false);
}

}  // namespace quorvel
