/*
 * Drives the tournament tab from the state of the tournament manager. Update polls that state
 * every frame for the timer, the play and collect buttons and the empty notice, while Refresh
 * redraws the ranking and the player's own card after a short delay. Joining runs as a coroutine
 * that shows a search, starts the tournament and then refreshes; joining_ tells Update and the
 * join button that it is under way. Collecting moves from the manager to the reward panel and ends
 * in another Refresh. Scene references may be null, so they are tested before use.
 */
#include "engagement/TournamentPanel.h"

#include <string>

#include "analytics/AnalyticsKit.h"
#include "core/LevelSetName.h"
#include "core/LevelType.h"
#include "engagement/PlayerAvatarPanel.h"
#include "engagement/TournamentManager.h"
#include "engagement/TournamentRewardPanel.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "play/GameController.h"
#include "play/Navigator.h"
#include "presentation/SoundManager.h"
#include "presentation/TextFit.h"
#include "presentation/TransformExtension.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

// Lets callers pass a reference that the layout left unset; a null component is skipped.
void Show(Component* c, bool shown) {
    if (c) UpdateActive(c->object(), shown);
}

bool Shown(const Component* c) {
    return c && c->object().activeSelf();
}

void Text(Label* label, const std::string& text) {
    if (label) UpdateText(*label, text);
}

}  // namespace

void TournamentPanel::Start() {
    Show(joinTournamentButton, false);
    ShowLoading(false);
    // The adapter gets its list before SetAdapter, so it already knows where to draw if the list
    // calls back at once.
    if (list) {
        list->itemSize = 116;
        list->spacing = 12;
        list->paddingStart = 8;
        list->paddingEnd = 24;
        tournamentListAdapter.list = list;
        list->SetAdapter(&tournamentListAdapter);
    }
    // Ties a button to a member function. The handler keeps a raw pointer to this panel, so it is
    // valid only while the panel lives.
    auto bind = [this](Button* b, void (TournamentPanel::*pressed)()) {
        if (b) b->onClick.Add([this, pressed] { (this->*pressed)(); });
    };
    bind(joinTournamentButton, &TournamentPanel::JoinTournamentButtonPressed);
    bind(profileButton, &TournamentPanel::ProfileButtonPressed);
    bind(collectRewardButton, &TournamentPanel::CollectRewardButtonPressed);
    bind(playButton, &TournamentPanel::PlayButtonPressed);
    bind(closeButton, &TournamentPanel::CloseButtonPressed);
    OnCanvasChanged();
}

void TournamentPanel::OnCanvasChanged() {
    // The designed placement is remembered once; remembering it again after Apply would take an
    // already fitted panel as the starting point.
    if (!fit_.remembered()) fit_.Remember(object());
    fit_.Apply(PanelFit::kBelowHeader, PanelFit::kAboveTabBar);
}

void TournamentPanel::Update() {
    if (!tournamentManager) return;
    const TournamentManager& m = *tournamentManager;
    // Both flags are needed, since being active does not rule out being complete: play needs
    // active without complete, collect needs complete alone.
    const bool active = m.TournamentIsActive();
    const bool complete = m.TournamentIsComplete();
    if (gameController) Text(coinsText, std::to_string(gameController->numCoins));
    Text(timeRemainingText,
         active && !complete ? "Ends in: " + m.GetTimeRemainingText() : std::string());
    Show(playButton, active && !complete);
    Show(collectRewardButton, complete);
    Show(timeRemainingText, !complete);
    // The tournament is not yet active during a join, so joining_ keeps this notice from showing
    // beside the loading text.
    Show(noTournamentText, !active && !joining_);
}

void TournamentPanel::OnShow() {
    // A join cut short by leaving the tab starts over: the sequence went with the panel.
    joining_ = false;
    ShowLoading(false);
    if (tournamentRewardPanel) tournamentRewardPanel->ShowPending();
    // Without a player entry there is no card to draw, so the profile panel opens instead of a
    // refresh.
    if (tournamentManager && tournamentManager->myPlayer)
        Refresh();
    else if (playerAvatarPanel)
        playerAvatarPanel->Show();
}

void TournamentPanel::OnDisable() {
    // Shown again, the panel slides in rather than appearing where it was left.
    transform().localPosition.x = OFF_SCREEN_X;
}

void TournamentPanel::Refresh() {
    StartCoroutine(DelayedRefresh());
}

// The manager is read after the wait, so what is drawn reflects the state at that moment and not
// at the time of the call.
Coroutine TournamentPanel::DelayedRefresh() {
    co_await Wait(REFRESH_DELAY);
    if (!tournamentManager) co_return;
    TournamentManager& m = *tournamentManager;
    tournamentListAdapter.Refresh();
    Text(playerPlacementText, m.GetPlacementText());
    // A join pressed during the delay has already put up the loading circle; testing it here keeps
    // this late refresh from bringing the button back in the middle of the search. With a
    // tournament active the button is left as it is.
    if (!m.TournamentIsActive())
        Show(joinTournamentButton, !(loadingCircleImage && Shown(loadingCircleImage)));
    if (m.myPlayer) {
        if (playerAvatarImage) playerAvatarImage->sprite = m.MyPlayerAvatarSprite();
        if (playerNameText) {
            // Taken before the first fit. Read later, the size could be one that TextFit had
            // already reduced, and names would shrink further with each refresh.
            if (playerNameFontSize <= 0) playerNameFontSize = playerNameText->fontSize;
            TextFit::Set(*playerNameText, m.MyPlayerName(), playerNameFontSize);
        }
        Text(playerTrophyAmountText, std::to_string(m.myPlayer->trophyAmount));
    } else {
        Text(playerTrophyAmountText, "0");
    }
}

void TournamentPanel::ShowLoading(bool shown) {
    Show(loadingStatusText, shown);
    Show(loadingCircleImage, shown);
    // Stopping the animation alone would leave the circle at whatever angle it had reached, so the
    // rotation is zeroed for the next spin.
    if (!shown && loadingCircleImage) {
        RemoveAllAnimations(loadingCircleImage->transform());
        loadingCircleImage->transform().localEulerAngles = {};
    }
}

void TournamentPanel::JoinTournamentButtonPressed() {
    // A join needs a player entry and is refused while another join or a tournament is running, so
    // repeated presses start nothing twice.
    if (!tournamentManager || joining_ || tournamentManager->TournamentIsActive() ||
        !tournamentManager->myPlayer)
        return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    if (analytics)
        analytics->CustomEvent("tournament_join",
                               {{"username", tournamentManager->myPlayer->playerName}});
    StartCoroutine(JoinSequence());
}

Coroutine TournamentPanel::JoinSequence() {
    joining_ = true;
    Show(joinTournamentButton, false);
    ShowLoading(true);
    Text(loadingStatusText, "Searching for tournament...");
    // The spin lasts 9 seconds and the two waits at most 2.8 + 1.2 = 4 seconds, so the circle is
    // still turning when ShowLoading(false) stops it.
    if (loadingCircleImage)
        RotateBy(loadingCircleImage->transform(), {0, 0, SPINNER_DEGREES}, SPINNER_SECONDS);
    co_await Wait(Platform::Get().random->Range(JOIN_MIN_SECONDS, JOIN_MAX_SECONDS));
    Text(loadingStatusText, "Joining tournament...");
    co_await Wait(JOINING_SECONDS);
    ShowLoading(false);
    Show(joinTournamentButton, false);
    // No wait stands between this and StartTournament, so Update cannot run in between and find
    // the panel neither joining nor active.
    joining_ = false;
    if (tournamentManager) tournamentManager->StartTournament();
    if (tournamentTutorialPanel) {
        tournamentTutorialPanel->SetActive(true);
        if (SceneObject* card = tournamentTutorialPanel->Find("Card")) PopIn(card->transform, 0.3f);
    }
    // Needed after StartTournament, because the list and placement are drawn only by a refresh.
    Refresh();
}

void TournamentPanel::ProfileButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    if (playerAvatarPanel) playerAvatarPanel->Show();
}

void TournamentPanel::CollectRewardButtonPressed() {
    if (!tournamentManager || !tournamentManager->TournamentIsComplete()) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    TournamentManager& m = *tournamentManager;
    // Brings the ranking up to date first, so the place reported below comes from the final order.
    m.UpdateAndSortPlayers();
    if (analytics && m.myPlayer)
        analytics->CustomEvent("tournament_collect", {{"username", m.myPlayer->playerName},
                                                      {"place", m.GetPlacementText()},
                                                      {"trophies", m.myPlayer->trophyAmount}});
    // A refusal ends here, with no reward panel and no refresh. On success the coins are not yet
    // in the wallet: the reward panel credits them when its own button is pressed.
    if (!m.CollectPrize()) return;
    if (tournamentRewardPanel) tournamentRewardPanel->ShowPending();
    Refresh();
}

void TournamentPanel::PlayButtonPressed() {
    if (!tournamentManager || !tournamentManager->TournamentIsActive() ||
        tournamentManager->TournamentIsComplete())
        return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    if (navigator) {
        navigator->PlayLevel({LevelType::Normal, LevelSetName::WordPuzzles});
        // Only when a level is on its way: from a state that plays none the panel stays.
        if (gameController && gameController->gameState != GameState::MainMenu &&
            gameController->gameState != GameState::LevelSelect)
            SlideOut(Side::Left, [this] { object().SetActive(false); });
    }
}

void TournamentPanel::CloseButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    Hide();
}

void TournamentPanel::Hide() {
    // The object is switched off in the callback given to SlideOut and not right away, which would
    // make the panel vanish before it could slide.
    SlideOut(Side::Right, [this] { object().SetActive(false); });
}

}  // namespace quorvel
