/*
 * Turns requests from screens into game state changes, and state changes into panel movements.
 * PlayLevel, GoHome and GoToLevelSelect write what was asked for into the controller and then
 * change its state; MoveScreens takes the old and new state and plays the first table row that
 * matches them. Open stands apart from this path: it shows a screen or popup without changing the
 * game state. Both paths find their targets in arrays indexed by ScreenId, so a screen has to be
 * attached before it can be moved, and one that is not attached is passed over when panels move.
 */
#include "play/Navigator.h"

#include <string>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "play/GameController.h"
#include "presentation/Screen.h"

namespace quorvel {

namespace {

// The two AndClear moves hand the caller's clearLevel to the slide, while the plain Out moves drop
// it. PlaceRight puts the panel off to the side without sliding it.
enum class Move { In, OutLeft, OutRight, OutLeftAndClear, OutRightAndClear, PlaceRight };

struct ScreenMove {
    ScreenId screen;
    Move move;
};

// The panel moves of the game's state changes. A row with no `from` applies from any state not
// matched by an earlier row for the same `to`.
struct Row {
    GameState to;
    std::optional<GameState> from;
    std::vector<ScreenMove> moves;
};

const std::vector<Row>& Table() {
    using S = GameState;
    using I = ScreenId;
    // Row order matters, because the search stops at the first match. Going from LevelSelect to
    // MainMenu must meet its own row before the general MainMenu row; otherwise the level select
    // would be placed off to the right at once instead of sliding out.
    static const std::vector<Row> rows = {
        {S::LevelSelect,
         std::nullopt,
         {{I::LevelSelect, Move::In},
          {I::Puzzle, Move::OutRightAndClear},
          {I::MainMenu, Move::OutLeftAndClear}}},
        {S::MainMenu, S::LevelSelect, {{I::MainMenu, Move::In}, {I::LevelSelect, Move::OutRight}}},
        {S::MainMenu,
         std::nullopt,
         {{I::MainMenu, Move::In},
          {I::Puzzle, Move::OutRightAndClear},
          {I::LevelSelect, Move::PlaceRight}}},
        // A level picked from a menu: the menu leaves to the left as the level slides in.
        {S::LoadLevel, S::MainMenu, {{I::MainMenu, Move::OutLeft}}},
        {S::LoadLevel, S::LevelSelect, {{I::LevelSelect, Move::OutLeft}}},
    };
    return rows;
}

}  // namespace

const char* ScreenName(ScreenId id) {
    switch (id) {
        case ScreenId::MainMenu:
            return "main menu";
        case ScreenId::LevelSelect:
            return "level select";
        case ScreenId::Puzzle:
            return "puzzle";
        case ScreenId::Store:
            return "store";
        case ScreenId::Settings:
            return "settings";
        case ScreenId::Quests:
            return "quests";
        case ScreenId::DailyGift:
            return "daily gift";
        case ScreenId::Backgrounds:
            return "backgrounds";
        case ScreenId::Tournament:
            return "tournament";
        case ScreenId::TutorialPanel:
            return "tutorial";
        case ScreenId::RatingPrompt:
            return "rating prompt";
        case ScreenId::SharePrompt:
            return "share prompt";
        case ScreenId::HintsPackOffer:
            return "hints pack offer";
        case ScreenId::RemoveAdsOffer:
            return "remove-ads offer";
        case ScreenId::MilestoneOffer:
            return "level milestone offer";
        case ScreenId::DebugTools:
            return "debug tools";
    }
    // Each enumerator returns above, so only a value cast from outside the enum gets here. A new
    // ScreenId needs a case of its own, and kScreenCount raised to match, since ids index the
    // arrays.
    return "?";
}

// Keeps only the address, so the screen must live as long as it can still be asked for. Attaching
// again under the same id replaces the earlier screen.
void Navigator::Attach(ScreenId id, Screen& screen) {
    screens_[static_cast<int>(id)] = &screen;
}

// Open looks here only when no Screen is attached under the same id.
void Navigator::AttachPopup(ScreenId id, SceneObject& popup) {
    popups_[static_cast<int>(id)] = &popup;
}

void Navigator::PlayLevel(const LevelChoice& choice) {
    GameController& c = controller_;
    // Only from a menu: a level is never started over one being played or paid out.
    if (c.gameState != GameState::MainMenu && c.gameState != GameState::LevelSelect) return;
    // The choice is stored before the state change, so whatever runs inside ChangeGameState
    // already sees it. Type, replay number and bonus index are overwritten each time, so nothing
    // of an earlier choice lingers; only the set may carry over.
    if (choice.set) c.SetCurLevelSet(*choice.set);
    c.curLevelType = choice.type;
    c.replayLevelNum = choice.replayLevelNum;
    c.bonusLevelPackIndex = choice.bonusPackIndex;
    c.ChangeGameState(GameState::LoadLevel);
}

void Navigator::GoHome() {
    controller_.ChangeGameState(GameState::MainMenu);
}

void Navigator::GoToLevelSelect(std::optional<LevelSetName> set) {
    // Set first, so that both the slide and the state change below find the requested set in
    // place.
    if (set) controller_.SetCurLevelSet(*set);
    if (controller_.gameState == GameState::LevelSelect) {
        // Already up, perhaps on another set: show the one asked for.
        if (Screen* select = Find(ScreenId::LevelSelect)) select->SlideIn();
        return;
    }
    controller_.ChangeGameState(GameState::LevelSelect);
}

void Navigator::Open(ScreenId id, AskedBy by) {
    if (Screen* s = Find(id)) {
        s->SlideIn();
        return;
    }
    if (SceneObject* popup = popups_[static_cast<int>(id)]) {
        popup->SetActive(true);
        return;
    }
    standIns_.push_back(id);
    Log::Info(std::string("Navigator: the ") + ScreenName(id) + " screen is not built yet");
    if (standIn_ && by == AskedBy::Player) standIn_->ShowStandIn(ScreenName(id));
}

// Going from MainMenu to LoadLevel, for example, fails the first three rows on `to`, matches the
// fourth and slides the menu out to the left.
void Navigator::MoveScreens(GameState prev, GameState next, const AnimDelegate& clearLevel) {
    for (const Row& row : Table()) {
        if (row.to != next || (row.from && *row.from != prev)) continue;
        for (const ScreenMove& m : row.moves) {
            Screen* s = Find(m.screen);
            // A skipped panel also skips its clearLevel, so the delegate is not called on behalf
            // of an unattached screen.
            if (!s) continue;
            switch (m.move) {
                case Move::In:
                    s->SlideIn();
                    break;
                case Move::OutLeft:
                    s->SlideOut(Screen::Side::Left);
                    break;
                case Move::OutRight:
                    s->SlideOut(Screen::Side::Right);
                    break;
                case Move::OutLeftAndClear:
                    s->SlideOut(Screen::Side::Left, clearLevel);
                    break;
                case Move::OutRightAndClear:
                    s->SlideOut(Screen::Side::Right, clearLevel);
                    break;
                case Move::PlaceRight:
                    s->PlaceOff(Screen::Side::Right);
                    break;
            }
        }
        // One row per change. When no row matches, the loop runs out, no panel moves and
        // clearLevel is not used.
        return;
    }
}

// Goes straight to the panels, without the table or a state change. Either panel may be unattached
// and is then left out.
void Navigator::PlaceAtStart(bool menuUp) {
    if (Screen* select = Find(ScreenId::LevelSelect)) {
        select->object().SetActive(true);
        select->PlaceOff(Screen::Side::Left);
    }
    if (Screen* menu = Find(ScreenId::MainMenu)) {
        if (menuUp) {
            menu->SlideIn();
        } else {
            menu->object().SetActive(true);
            menu->PlaceOff(Screen::Side::Left);
        }
    }
}

}  // namespace quorvel
