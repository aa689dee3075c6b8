#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Behaviour.h"

namespace quorvel {

class Button;
class GameController;
class Label;
class SceneObject;
class SoundManager;
class Transform;

// The hidden developer dialog: coins and hints, a full reset, a jump to any level, the
// advertising service's consent and debugging screens, and switches that hide parts of the
// interface for clean captures or show the frame figures.
class DebugPanel : public Behaviour {
  public:
    static constexpr int ADD_COINS = 444;
    static constexpr int ADD_HINTS = 30;
    // Far enough right in world x that the hint button is off any canvas.
    static constexpr float HINT_BUTTON_SHIFT = 3000;

    // A switch drawn as a button whose label says its state.
    struct Toggle {
        Button* button = nullptr;
        Label* stateText = nullptr;
        bool isOn = false;
    };

    struct ConsentError {
        std::string message;
        std::string code;
    };
    using ConsentDone = std::function<void(std::optional<ConsentError>)>;

    GameController* gameController = nullptr;
    SoundManager* soundManager = nullptr;
    SceneObject* hideUIPanel = nullptr;
    SceneObject* performanceTool = nullptr;
    Label* levelSelectInputField = nullptr;  // typed with the panel's digit keys
    Toggle disableUIToggle;
    Toggle enablePerformanceToolToggle;
    Transform* hintButton = nullptr;

    Button* addCoinsButton = nullptr;
    Button* addHintsButton = nullptr;
    Button* resetGameButton = nullptr;
    Button* loadLevelButton = nullptr;
    Button* closeButton = nullptr;
    Button* gdprButton = nullptr;
    Button* mediationDebugButton = nullptr;
    Button* vantorKitDebugButton = nullptr;
    Button* printLevelsButton = nullptr;
    Button* exportEventsButton = nullptr;
    Button* digitButtons[10] = {};
    Button* clearDigitsButton = nullptr;

    // The advertising service's consent dialog for an existing player and its debugging screen.
    std::function<void(ConsentDone)> showConsentFlow;
    std::function<void()> showMediationDebugger;
    std::function<void()> printLevels;
    // Hands the record of what the outside services were sent to the tester.
    std::function<void()> exportEvents;

    void Start() override;

    void AddCoinsButtonPressed();
    void AddHintsButtonPressed();
    void ResetGameButtonPressed();
    void LoadLevelButtonPressed();
    void CloseDialogButtonPressed();
    void GDPRButtonPressed();
    void MediationDebugButtonPressed();
    void VantorKitDebugButtonPressed();
    void DisableUIToggleChanged();
    void EnablePerformanceToolToggleChanged();
    void DigitPressed(int digit);
    void ClearDigitsPressed();

    // The level number the input holds: a whole decimal number of at most six digits.
    static std::optional<int> ParseLevelNumber(const std::string& text);

  private:
    void Press(void (DebugPanel::*action)());
    static void ShowToggle(const Toggle& toggle);
};

}  // namespace quorvel
