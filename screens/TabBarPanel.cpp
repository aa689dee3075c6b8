/*
 * Switches the menus between five tabs. A press that changes tab takes the same steps in the same
 * order: all tabs drawn as unchosen, the screens hidden, the pressed tab marked, and only then its
 * own screen brought up. Store, backgrounds and tournament first ask the navigator whether their
 * screen is built, and otherwise leave the current tab alone. The marked tab is remembered so that
 * Update can tell when the backgrounds store was closed from under it.
 */
#include "screens/TabBarPanel.h"

#include "platform/SceneObject.h"
#include "play/GameController.h"
#include "play/Navigator.h"
#include "presentation/Screen.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

void TabBarPanel::Start() {
    // Takes the handler as a member pointer without parameters; PlayButtonPressed needs an
    // argument, so its button is bound by a lambda of its own below.
    auto bind = [this](Tab tab, auto pressed) {
        if (Button* b = tabs[tab].button) b->onClick.Add([this, pressed] { (this->*pressed)(); });
    };
    bind(Store, &TabBarPanel::StoreButtonPressed);
    bind(Stylization, &TabBarPanel::StylizationButtonPressed);
    if (Button* b = tabs[Play].button) b->onClick.Add([this] { PlayButtonPressed(false); });
    bind(Tournament, &TabBarPanel::TournamentButtonPressed);
    bind(Daily, &TabBarPanel::DailyButtonPressed);
    ResetTabButtons();
    Mark(Play);
}

void TabBarPanel::Update() {
    // The backgrounds store covers the whole screen and the tab bar: closed from the stylization
    // tab, which hid every screen, it leads home rather than to an empty page.
    if (marked_ == Stylization && backgroundsStorePanel && !backgroundsStorePanel->activeSelf())
        PlayButtonPressed(false);
    // The callback is tested before it is called, since calling an empty std::function throws;
    // without one the badge stays hidden.
    UpdateActive(tournamentBadgeImage, tournamentComplete && tournamentComplete());
    if (gameController) UpdateActive(dailyBadgeImage, !gameController->DailyPuzzleIsCompleted());
}

void TabBarPanel::ResetTabButtons() {
    for (TabButton& t : tabs) {
        UpdateActive(t.icon, true);
        UpdateActive(t.iconLarge, false);
        if (t.text) {
            t.text->face = "regular";
            t.text->fontSize = 30;
        }
    }
}

// Only draws the new choice and does not undo the old one, so ResetTabButtons has to run first or
// two tabs would look chosen.
void TabBarPanel::Mark(Tab tab) {
    marked_ = tab;
    TabButton& t = tabs[tab];
    UpdateActive(t.icon, false);
    UpdateActive(t.iconLarge, true);
    if (t.text) {
        t.text->face = "bold";
        t.text->fontSize = 36;
    }
}

void TabBarPanel::HideScreens() {
    if (storePanel) storePanel->SetActive(false);
    if (mainMenuPanel) mainMenuPanel->object().SetActive(false);
    if (levelSelectPanel) levelSelectPanel->object().SetActive(false);
    if (tournamentPanel) tournamentPanel->object().SetActive(false);
    if (backgroundsStorePanel) backgroundsStorePanel->SetActive(false);
}

void TabBarPanel::StoreButtonPressed() {
    // Until the store screen exists its placeholder card opens over the screen that is up.
    if (navigator && !navigator->IsBuilt(ScreenId::Store)) {
        if (storePanel)
            storePanel->SetActive(true);
        else
            navigator->Open(ScreenId::Store);
        return;
    }
    ResetTabButtons();
    HideScreens();
    Mark(Store);
    // Comes after HideScreens, which switches this same panel off.
    if (storePanel) storePanel->SetActive(true);
}

// True means the press is already dealt with: the caller returns at once and the marked tab and
// the screens stay as they were.
bool TabBarPanel::OpenedStandIn(ScreenId screen) {
    // Nothing to switch to yet: the stand-in opens over the screen that is up.
    if (!navigator || navigator->IsBuilt(screen)) return false;
    navigator->Open(screen);
    return true;
}

void TabBarPanel::StylizationButtonPressed() {
    if (OpenedStandIn(ScreenId::Backgrounds)) return;
    ResetTabButtons();
    HideScreens();
    Mark(Stylization);
    navigator->Open(ScreenId::Backgrounds);
}

void TabBarPanel::PlayButtonPressed(bool menuTransition) {
    ResetTabButtons();
    HideScreens();
    // Moving the mark off Stylization also ends the condition in Update, so the return home runs
    // once and not on every update.
    Mark(Play);
    if (mainMenuPanel) {
        mainMenuPanel->object().SetActive(true);
        // A tab press and the return from the backgrounds store pass false and place the menu at
        // once; a caller passing true gets it activated but not placed.
        if (!menuTransition) mainMenuPanel->PlaceOn();
    }
    if (gameController) gameController->ChangeGameState(GameState::MainMenu);
}

void TabBarPanel::TournamentButtonPressed() {
    if (OpenedStandIn(ScreenId::Tournament)) return;
    ResetTabButtons();
    HideScreens();
    Mark(Tournament);
    navigator->Open(ScreenId::Tournament);
}

void TabBarPanel::DailyButtonPressed() {
    ResetTabButtons();
    HideScreens();
    Mark(Daily);
    if (levelSelectPanel) {
        levelSelectPanel->object().SetActive(true);
        levelSelectPanel->PlaceOn();
    }
    if (navigator) navigator->GoToLevelSelect(LevelSetName::DailyPuzzles);
}

}  // namespace quorvel
