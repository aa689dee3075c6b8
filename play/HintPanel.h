#pragma once

#include <cstdint>
#include <string>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class Button;
class GameController;
class HeaderPanel;
class InputPanel;
class Label;
class SoundManager;

// The hint buttons under the puzzle: normal, arrows and rocket hints paid from their stock or
// with coins, the advert hint limited per window, and the hint explanation.
class HintPanel : public Behaviour, public IHintButtonPulse {
  public:
    static constexpr int hintPrice = 100;
    static constexpr int arrowsHintPrice = 150;
    static constexpr int rocketHintPrice = 300;

    // Scene references, set by the composition root.
    GameController* gameController = nullptr;
    InputPanel* inputPanel = nullptr;
    HeaderPanel* headerPanel = nullptr;
    IRewardedAdverts* adManager = nullptr;
    SoundManager* soundManager = nullptr;

    Button* hintButton = nullptr;
    Button* arrowsHintButton = nullptr;
    Button* rocketHintButton = nullptr;
    Button* hintWithAdButton = nullptr;
    Button* hintTutorialButton = nullptr;
    SceneObject* hintButtonPricePanel = nullptr;
    Label* hintButtonPriceText = nullptr;
    SceneObject* arrowsHintButtonPricePanel = nullptr;
    Label* arrowsHintButtonPriceText = nullptr;
    SceneObject* rocketHintButtonPricePanel = nullptr;
    Label* rocketHintButtonPriceText = nullptr;
    SceneObject* hintButtonTotalPanel = nullptr;
    Label* hintButtonTotalText = nullptr;
    SceneObject* arrowsHintButtonTotalPanel = nullptr;
    Label* arrowsHintButtonTotalText = nullptr;
    SceneObject* rocketHintButtonTotalPanel = nullptr;
    Label* rocketHintButtonTotalText = nullptr;
    SceneObject* hintTutorialPanel = nullptr;
    SceneObject* adTimerTutorialObject = nullptr;
    Label* adTimerAvailableText = nullptr;
    Label* usageAnimationText = nullptr;

    float usageAnimationTimer = 0;

    void Start() override;
    void Update() override;

    void HintButtonPressed();
    void ArrowsHintButtonPressed();
    void RocketHintButtonPressed();
    void HintWithAdButtonPressed();
    void HintTutorialButtonPressed();
    void UpdateButtonUI();
    void PulseHintButton() override;
    void AnimateUsageText();
    Coroutine HideAdTimer();

    // "Available in " + hours, minutes and seconds of at least two digits each.
    static std::string FormatAdTimer(int64_t secondsLeft);

  private:
    enum class Kind { Normal, Arrows, Rocket };
    void BuyHint(Kind kind);
    void ShowUsage(const std::string& text, const Button& pressed);
};

}  // namespace quorvel
