#pragma once

#include <array>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Coroutine.h"
#include "platform/Math.h"

namespace quorvel {

class AppReviewManager;
class Button;
class Label;
class SceneObject;
class SoundManager;

// The star rating dialog shown at fixed levels. Four or five stars hand the player to the
// store's review flow; fewer are thanked. Closing it unrated asks again once, later.
class RatingPanel : public Behaviour {
  public:
    static constexpr float kPopInTime = 0.46f;
    static constexpr double kStarDelay = 0.64;
    static constexpr int kReviewFromStars = 4;
    static constexpr Color kStarYellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr const char* kThanks = "Thank you for rating us.";

    // Scene references.
    SoundManager* soundManager = nullptr;
    SceneObject* panelImage = nullptr;  // the dialog body that pops in
    std::array<Button*, 5> starButtons{};
    Button* okayButton = nullptr;
    Button* closeButton = nullptr;
    Label* messageText = nullptr;
    SceneObject* starHint = nullptr;  // "tap a star", gone with the stars
    AppReviewManager* appReviewManager = nullptr;

    void Start() override;
    void OnEnable() override;

    // index 0 to 4, the first star to the fifth.
    void StarButtonPressed(int index);
    void CloseButtonPressed();
    void OkayButtonPressed();

    // The stars chosen, 0 while none is.
    int chosenStars() const { return chosen_; }

  private:
    Coroutine StarSequence(int index);
    void Reset();
    void Hide();

    std::string question_;
    Color starColor_ = Color::White();
    int chosen_ = 0;
    bool thanked_ = false;
    bool captured_ = false;
};

}  // namespace quorvel
