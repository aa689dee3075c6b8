#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "play/Navigator.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class GameController;
class Navigator;
class Screen;

// The five tabs along the bottom of the menus: store, backgrounds, home, tournament, daily.
// The chosen tab shows its large coloured icon and a bold label.
class TabBarPanel : public Behaviour, public ITabBar {
  public:
    enum Tab { Store, Stylization, Play, Tournament, Daily };
    struct TabButton {
        Button* button = nullptr;
        Image* icon = nullptr;
        Image* iconLarge = nullptr;
        Label* text = nullptr;
    };

    GameController* gameController = nullptr;
    Navigator* navigator = nullptr;
    std::array<TabButton, 5> tabs;
    Image* tournamentBadgeImage = nullptr;
    Image* dailyBadgeImage = nullptr;
    // The screens a tab hides before it shows its own; absent ones are stand-ins.
    SceneObject* storePanel = nullptr;
    Screen* mainMenuPanel = nullptr;
    Screen* levelSelectPanel = nullptr;
    Screen* tournamentPanel = nullptr;
    // Whether a tournament waits for its prize to be collected (the tab's badge).
    std::function<bool()> tournamentComplete;
    SceneObject* backgroundsStorePanel = nullptr;

    void Start() override;
    void Update() override;

    void StoreButtonPressed();
    void StylizationButtonPressed();
    void PlayButtonPressed(bool menuTransition) override;
    void TournamentButtonPressed();
    void DailyButtonPressed();
    void ResetTabButtons();
    void HideScreens();

  private:
    void Mark(Tab tab);
    bool OpenedStandIn(ScreenId screen);
    Tab marked_ = Play;
};

}  // namespace quorvel
