/*
 * Drives the developer panel: adding coins and hints, resetting data, jumping to a level, and
 * opening consent and advert tools. Start binds the buttons, mostly through Press, which plays the
 * click before running the action. The digit buttons build up text in levelSelectInputField, which
 * LoadLevelButtonPressed parses and checks before changing the level. The two toggles keep their
 * state in isOn, and their handlers bring the labels and scene objects in line with it.
 */
#include "screens/DebugPanel.h"

#include "core/LevelSet.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/Settings.h"
#include "platform/services/UrlOpener.h"
#include "play/GameController.h"
#include "presentation/SoundManager.h"

namespace quorvel {

namespace {

// Six digits reach at most 999999, which fits an int, so ParseLevelNumber cannot overflow.
constexpr size_t kMaxDigits = 6;

}  // namespace

void DebugPanel::Press(void (DebugPanel::*action)()) {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    (this->*action)();
}

void DebugPanel::Start() {
    // Buttons that are not set are skipped, so a layout may leave some of them out.
    auto bind = [this](Button* button, void (DebugPanel::*action)()) {
        if (button) button->onClick.Add([this, action] { Press(action); });
    };
    bind(addCoinsButton, &DebugPanel::AddCoinsButtonPressed);
    bind(addHintsButton, &DebugPanel::AddHintsButtonPressed);
    bind(resetGameButton, &DebugPanel::ResetGameButtonPressed);
    bind(loadLevelButton, &DebugPanel::LoadLevelButtonPressed);
    bind(closeButton, &DebugPanel::CloseDialogButtonPressed);
    bind(gdprButton, &DebugPanel::GDPRButtonPressed);
    bind(mediationDebugButton, &DebugPanel::MediationDebugButtonPressed);
    bind(vantorKitDebugButton, &DebugPanel::VantorKitDebugButtonPressed);
    bind(clearDigitsButton, &DebugPanel::ClearDigitsPressed);
    if (printLevelsButton)
        printLevelsButton->onClick.Add([this] {
            if (soundManager) soundManager->PlayButtonSoundWithHaptic();
            // This is a replaceable function rather than a method of the panel, so it cannot go
            // through Press and plays the sound itself.
            if (printLevels) printLevels();
        });
    if (exportEventsButton)
        exportEventsButton->onClick.Add([this] {
            if (soundManager) soundManager->PlayButtonSoundWithHaptic();
            if (exportEvents) exportEvents();
        });
    // The digit is captured by value, so each button keeps its own number after the loop has moved
    // on.
    for (int d = 0; d < 10; ++d)
        if (digitButtons[d]) digitButtons[d]->onClick.Add([this, d] { DigitPressed(d); });
    if (disableUIToggle.button)
        disableUIToggle.button->onClick.Add([this] {
            // Flipped before the handler runs, because the handler reads isOn as the new state.
            disableUIToggle.isOn = !disableUIToggle.isOn;
            Press(&DebugPanel::DisableUIToggleChanged);
        });
    if (enablePerformanceToolToggle.button)
        enablePerformanceToolToggle.button->onClick.Add([this] {
            enablePerformanceToolToggle.isOn = !enablePerformanceToolToggle.isOn;
            Press(&DebugPanel::EnablePerformanceToolToggleChanged);
        });
    ShowToggle(disableUIToggle);
    ShowToggle(enablePerformanceToolToggle);
    // Brings the objects in line with the toggles' starting values. The hint button is left alone,
    // since its shift belongs to a change of the toggle.
    if (hideUIPanel) hideUIPanel->SetActive(disableUIToggle.isOn);
    if (performanceTool) performanceTool->SetActive(enablePerformanceToolToggle.isOn);
}

void DebugPanel::ShowToggle(const Toggle& toggle) {
    if (toggle.stateText) toggle.stateText->text = toggle.isOn ? "ON" : "OFF";
}

void DebugPanel::AddCoinsButtonPressed() {
    if (gameController) gameController->AddCoins(ADD_COINS);
}

void DebugPanel::AddHintsButtonPressed() {
    if (!gameController) return;
    gameController->AddHints(ADD_HINTS);
    gameController->AddArrowsHints(ADD_HINTS);
    gameController->AddRocketHints(ADD_HINTS);
}

void DebugPanel::ResetGameButtonPressed() {
    if (gameController) gameController->ResetAllData();
}

// Accepts only one to six plain digits; signs, spaces and empty text give nullopt.
std::optional<int> DebugPanel::ParseLevelNumber(const std::string& text) {
    if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Each digit pushes the earlier ones up a place: "42" gives 4, then 4 * 10 + 2 = 42.
        value = value * 10 + (c - '0');
    }
    return value;
}

void DebugPanel::LoadLevelButtonPressed() {
    if (!gameController || !gameController->curLevelSet || !levelSelectInputField) return;
    std::optional<int> level = ParseLevelNumber(levelSelectInputField->text);
    if (!level) return;
    // A reference, so the level number set below changes the controller's own set, which LoadLevel
    // is then called to load.
    LevelSet& set = *gameController->curLevelSet;
    // The last level object is never played: levels 1 to count - 1 exist.
    const int playable = static_cast<int>(set.levelObjects.size()) - 1;
    // With 101 level objects, 1 to 100 pass while 0 and 101 are logged and leave the current level
    // as it is. An empty set gives -1 here, so every number is refused.
    if (*level < 1 || *level > playable) {
        Log::Info("Debug: no level " + std::to_string(*level) + " in this set (1 to " +
                  std::to_string(playable) + ")");
        return;
    }
    set.levelNum = *level;
    gameController->LoadLevel();
}

void DebugPanel::CloseDialogButtonPressed() {
    object().SetActive(false);
}

void DebugPanel::GDPRButtonPressed() {
    // Runs as the consent flow's callback. No error means there is nothing more to do; an error
    // opens the privacy policy instead, if there is an opener, and is logged.
    auto openPolicy = [](const std::optional<ConsentError>& error) {
        if (!error) return;
        if (UrlOpener* opener = Platform::Get().urlOpener)
            opener->Open(Settings::Get("privacyPolicyUrl"));
        Log::Error(error->message + " ERROR CODE: " + error->code);
    };
    if (showConsentFlow) {
        showConsentFlow(openPolicy);
    } else {
        // Without a consent flow the same fallback is reached through a made-up error.
        openPolicy(ConsentError{"No consent dialog on this device", "Unavailable"});
    }
}

void DebugPanel::MediationDebugButtonPressed() {
    if (showMediationDebugger) showMediationDebugger();
}

// Opens the same debugger as the mediation button.
void DebugPanel::VantorKitDebugButtonPressed() {
    if (showMediationDebugger) showMediationDebugger();
}

void DebugPanel::DisableUIToggleChanged() {
    ShowToggle(disableUIToggle);
    const bool on = disableUIToggle.isOn;
    if (hideUIPanel) hideUIPanel->SetActive(on);
    if (hintButton) {
        Vec3 p = hintButton->position();
        // The shift is relative to the current position, so on and off have to alternate: on moves
        // the button by HINT_BUTTON_SHIFT and off takes the same amount back.
        p.x += on ? HINT_BUTTON_SHIFT : -HINT_BUTTON_SHIFT;
        hintButton->SetPosition(p);
    }
}

void DebugPanel::EnablePerformanceToolToggleChanged() {
    ShowToggle(enablePerformanceToolToggle);
    if (performanceTool) performanceTool->SetActive(enablePerformanceToolToggle.isOn);
}

void DebugPanel::DigitPressed(int digit) {
    if (!levelSelectInputField || digit < 0 || digit > 9) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    std::string& text = levelSelectInputField->text;
    // Further digits are dropped once the text is full, which keeps it within the length
    // ParseLevelNumber accepts.
    if (text.size() < kMaxDigits) text += static_cast<char>('0' + digit);
}

void DebugPanel::ClearDigitsPressed() {
    if (levelSelectInputField) levelSelectInputField->text.clear();
}

}  // namespace quorvel
