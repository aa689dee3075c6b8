#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "play/InputSlot.h"

namespace quorvel {

class GameController;
class KeyboardObject;
struct LevelData;
class SoundManager;

// The answer slots under the puzzle: one slot per character of the answer, the letters typed
// into them, word and answer checks, the guided input of the first level, the blinking cursor
// and the hidden debug entry.
class InputPanel : public Behaviour {
  public:
    static constexpr float kThreeLineScale = 0.85f;
    // Scene references, set by the composition root.
    GameController* gameController = nullptr;
    KeyboardObject* keyboardObject = nullptr;
    SceneObject* debugPanel = nullptr;
    SceneObject* inputCursor = nullptr;       // carries an Image
    SceneObject* inputSpacePrefab = nullptr;  // inactive template: Image, child with the Label
    SoundManager* soundManager = nullptr;

    std::vector<std::string> correctLetters;  // one UTF-8 character each, in slot order
    float blinkTimer = 0;

    // Layout, in the panel's local units.
    static constexpr float kLetterPitch = 70;
    static constexpr float kFixedPitch = 30;
    static constexpr float kLineSpacing = 96;
    static constexpr float kCursorOffsetX = -28;
    static constexpr float kCursorOffsetY = 29;

    // A full answer that is wrong: the rows shake and the slots of the wrong words flash, with
    // the failure haptic and a soft sound. Only the look changes: the letters stay as typed.
    static constexpr float kWrongShakeTime = 0.4f;
    static constexpr float kWrongShakeAmplitude = 16;
    static constexpr float kWrongShakeCycles = 3;
    static constexpr float kWrongFlashTime = 0.6f;
    static constexpr Color kWrongFlashColour = Color::Rgb255(255, 196, 205);

    void Update() override;

    void SetSolution(const LevelData& levelData);
    void InputCharacter(std::string_view c);
    void DeleteLastLetter();
    void ClearLetters(bool forceClear);
    bool WordIsCorrect() const;
    bool PuzzleIsCorrect() const;
    void HighlightBlackLettersAsCorrect();
    Coroutine InputCorrectAnimation();
    // Guides the next letter on the keyboard; with none left to type, no key is guided.
    void EnterHintMode();

    // Hints. `buttonPos` is the world position the revealed letters fly from; `method` says how
    // the hint was paid ("coins", "use" or "rv") and is not reported.
    void GiveHint(Vec3 buttonPos, const std::string& method);
    void GiveArrowsHint(Vec3 buttonPos, const std::string& method);
    void GiveRocketHint(Vec3 buttonPos, const std::string& method);
    // Reveals numLetters letters from the left (at least one while any is missing).
    void GiveHint(int numLetters, Vec3 buttonPos);
    Coroutine CheckPuzzleCompleteAfterHint();
    void PlayHintHaptic();
    // A hint would reveal something now: a level is played and a letter is not yet confirmed.
    bool CanRevealLetter() const;
    static constexpr float kHintFlightTime = 0.6f;
    static constexpr float kHintFlightStagger = 0.024f;
    static constexpr float kHintCompleteDelay = 1.4f;
    // The first empty letter slot; the last letter slot when none is empty; null without any.
    InputSlot* GetNextEmptyInputText() const;
    // The letter slots in order.
    std::vector<InputSlot*> GetInputTextList() const;
    static float OffsetForSpecialChar(std::string_view c);
    // Letters are taken only while a level is played (Game or Hint).
    bool AcceptsInput() const;
    void CheckForDebugCode();
    void ResetInputPanel();

    // What a scripted run reports of the answer.
    struct SlotReport {
        std::string letter;
        std::string state;  // "empty", "typed" or "confirmed"
    };
    std::vector<SlotReport> DescribeLetterSlots() const;
    std::vector<std::string> FixedCharacters() const;

  private:
    struct FlashedSlot {
        ObjectRef slot;
        Color rest;
    };

    std::vector<InputSlot*> AllSlots() const;
    bool AnswerIsFull() const;
    void ReactToWrongAnswer();
    void StepWrongAnswerReaction(float dt);
    // Puts the rows and the flashed slots back as they were; safe when none runs.
    void EndWrongAnswerReaction();
    InputSlot& CreateSlot(const std::string& ch, Vec3 localPosition);
    // Up by `height` and back to the letter's resting place, so hops that overlap (a wave over a
    // hop still running) never leave a letter off its line.
    static void Hop(InputSlot& slot, float height, float duration, float delay);
    void ReportHintUsed(const char* hintType);

    float reactionTime_ = -1;  // seconds into the wrong-answer reaction; below 0, none runs
    float appliedShake_ = 0;   // the x offset the shake has added to the panel
    std::vector<FlashedSlot> flashed_;
};

}  // namespace quorvel
