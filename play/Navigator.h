#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/LevelSetName.h"
#include "core/LevelType.h"
#include "presentation/Animation.h"

namespace quorvel {

class GameController;
class SceneObject;
class Screen;

enum class ScreenId {
    MainMenu,
    LevelSelect,
    Puzzle,
    Store,
    Settings,
    Quests,
    DailyGift,
    Backgrounds,
    Tournament,
    // Popups that a level load may open.
    TutorialPanel,
    RatingPrompt,
    SharePrompt,
    HintsPackOffer,
    RemoveAdsOffer,
    MilestoneOffer,
    DebugTools,
};
inline constexpr int kScreenCount = 16;
const char* ScreenName(ScreenId id);

// Shows where a screen not built yet would open.
class IStandInScreen {
  public:
    virtual ~IStandInScreen() = default;
    virtual void ShowStandIn(const std::string& screenName) = 0;
};

// The level a screen wants played; the set stays the current one when none is named.
struct LevelChoice {
    LevelType type = LevelType::Normal;
    std::optional<LevelSetName> set;
    int replayLevelNum = 0;
    int bonusPackIndex = 0;
};

// The one place that changes which screen is up. Screens ask it for what they want; the
// controller's state machine asks it to move the full-screen panels of a state change, by the
// table in Navigator.cpp. A screen not built yet is a stand-in: asking for it is logged and
// remembered, and nothing opens.
class Navigator {
  public:
    explicit Navigator(GameController& controller) : controller_(controller) {}

    void Attach(ScreenId id, Screen& screen);
    void SetStandIn(IStandInScreen& standIn) { standIn_ = &standIn; }
    // A dialog that simply shows over the screen that is up.
    void AttachPopup(ScreenId id, SceneObject& popup);
    Screen* Find(ScreenId id) const { return screens_[static_cast<int>(id)]; }
    bool IsBuilt(ScreenId id) const {
        return Find(id) != nullptr || popups_[static_cast<int>(id)] != nullptr;
    }

    // What screens ask for.
    void PlayLevel(const LevelChoice& choice);
    void GoHome();
    // The level select of set, or of the current set.
    void GoToLevelSelect(std::optional<LevelSetName> set = std::nullopt);
    // Who asked: a screen the player asked for shows its stand-in card until it is built; a
    // popup the game puts up by itself (an offer at a level load) is only recorded, so play is
    // not interrupted by a card with nothing on it.
    enum class AskedBy { Player, Game };
    void Open(ScreenId id, AskedBy by = AskedBy::Player);
    // The stand-ins asked for, oldest first.
    const std::vector<ScreenId>& standInRequests() const { return standIns_; }

    // Moves the panels for the change from prev to next; clearLevel runs when a panel that
    // showed the level has slid away (and not at all when a newer slide replaced it).
    void MoveScreens(GameState prev, GameState next, const AnimDelegate& clearLevel);
    // Where the panels stand at start-up, before the first state is entered.
    void PlaceAtStart(bool menuUp);

  private:
    GameController& controller_;
    std::array<Screen*, kScreenCount> screens_{};
    std::array<SceneObject*, kScreenCount> popups_{};
    std::vector<ScreenId> standIns_;
    IStandInScreen* standIn_ = nullptr;
};

}  // namespace quorvel
