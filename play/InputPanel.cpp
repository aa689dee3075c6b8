/*
 * Builds the row of answer slots for a puzzle and carries it from the first key to the solved
 * state. SetSolution creates one slot per visible character; typing, deleting, hints and checks
 * then walk the letter slots in child order, which is reading order. A letter slot is Empty, Typed
 * or Confirmed, and only Typed letters can be deleted by the player. Keys and hints both end in a
 * check of the whole answer, which moves the controller to LevelComplete. Update drives the cursor
 * and the shake and flash after a wrong answer.
 */
#include "play/InputPanel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Constants.h"
#include "core/LevelData.h"
#include "core/SaveManager.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/Utf8.h"
#include "play/GameController.h"
#include "play/KeyboardObject.h"
#include "presentation/AppHaptics.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

// One blink cycle: shown up to 0.7 seconds, hidden up to 1.2, then started over.
constexpr float kCursorShownUntil = 0.7f;
constexpr float kCursorHiddenUntil = 1.2f;

// Blends all four channels, alpha included; t = 0 gives back a exactly, so a flash of strength 0
// leaves the resting colour.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Two flashes, the second fainter, over u from 0 to 1.
float FlashStrength(float u) {
    // The cosine makes two full turns while the first factor fades it: strength is 1 at u = 0, 0
    // at 0.25, 0.5 at 0.5, and 0 at both 0.75 and 1.
    return (1 - u) * (0.5f + 0.5f * std::cos(4 * std::numbers::pi_v<float> * u));
}

// More lines start higher, since each further line is placed kLineSpacing lower. No lines at all
// are treated as one.
float FirstLineY(size_t lineCount) {
    if (lineCount <= 1) return -17;
    if (lineCount == 2) return 46;
    return 110;
}

}  // namespace

// The order of the children is the order of the answer, and the rest of the class depends on it.
// Destroyed children can still be in the list right after a reset, so they are skipped.
std::vector<InputSlot*> InputPanel::AllSlots() const {
    std::vector<InputSlot*> slots;
    for (const auto& child : object().children()) {
        if (child->destroyed()) continue;
        if (auto* slot = child->GetComponent<InputSlot>()) slots.push_back(slot);
    }
    return slots;
}

std::vector<InputSlot*> InputPanel::GetInputTextList() const {
    std::vector<InputSlot*> letters;
    for (InputSlot* slot : AllSlots())
        if (slot->isLetter) letters.push_back(slot);
    return letters;
}

// With no slot left empty this returns the last letter slot, so a further key replaces the last
// letter. Callers that need a truly empty slot must test its state; null comes back only when
// there are no letters.
InputSlot* InputPanel::GetNextEmptyInputText() const {
    std::vector<InputSlot*> letters = GetInputTextList();
    for (InputSlot* slot : letters)
        if (slot->state() == InputSlot::State::Empty) return slot;
    return letters.empty() ? nullptr : letters.back();
}

float InputPanel::OffsetForSpecialChar(std::string_view c) {
    if (c == "," || c == "-" || c == "'") return 18;
    if (c == "?") return 25;
    return 0;
}

void InputPanel::ResetInputPanel() {
    // Copied: destroying marks children at once, and the template may live under the panel too.
    std::vector<SceneObject*> doomed;
    for (const auto& child : object().children())
        if (!child->destroyed() && child.get() != inputCursor && child.get() != inputSpacePrefab)
            doomed.push_back(child.get());
    for (SceneObject* child : doomed) child->Destroy();
}

// Needs the slot template, which SetSolution checks before its first call. The slot is given its
// correct letter from the start, so comparing letters alone cannot tell an untouched slot from a
// solved one; the checks below test for Empty as well.
InputSlot& InputPanel::CreateSlot(const std::string& ch, Vec3 localPosition) {
    SceneObject& o = inputSpacePrefab->Clone(object());
    o.SetActive(true);
    o.transform.localScale = Vec3::One();
    o.transform.localPosition = localPosition;
    InputSlot& slot = o.AddComponent<InputSlot>();
    slot.correctLetter = ch;
    slot.background = o.GetComponent<Image>();
    slot.label = o.GetComponentInChildren<Label>(true);
    // Remembered so that Hop can bring the label back to a fixed place.
    if (slot.label) slot.labelRestPosition = slot.label->transform().localPosition;
    slot.SetLetter(ch);
    return slot;
}

void InputPanel::SetSolution(const LevelData& levelData) {
    // Has to run before the old slots go: it takes back any shake offset from the panel and drops
    // the saved colours of those slots.
    EndWrongAnswerReaction();
    correctLetters.clear();
    ResetInputPanel();
    // The cursor was hidden if the previous puzzle ended with the solved animation.
    if (inputCursor) inputCursor->SetActive(true);
    if (!inputSpacePrefab) {
        Log::Error("InputPanel: no slot template");
        return;
    }

    const size_t lineCount = levelData.puzzleLines.size();
    const float y0 = FirstLineY(lineCount);
    // Three rows of slots do not fit between the hint row and the keyboard at full size.
    transform().localScale = Vec3::One() * (lineCount >= 3 ? kThreeLineScale : 1.0f);
    InputSlot* lastLetter = nullptr;
    for (size_t i = 0; i < lineCount; ++i) {
        // Composing first turns a base letter followed by a combining accent into one character
        // where a composed form exists, so it takes one slot and not two.
        const std::vector<std::string> chars =
            Utf8::Characters(Utf8::Nfc(levelData.puzzleLines[i]));
        const float n = static_cast<float>(chars.size());
        // x trails one step behind: each slot is placed a pitch beyond it, then x moves on. Five
        // characters start x at -210, so a first letter lands at -210 + kLetterPitch.
        float x = -35 * n - 35;
        const float y = y0 - kLineSpacing * static_cast<float>(i);
        for (size_t j = 0; j < chars.size(); ++j) {
            const std::string& ch = chars[j];
            if (ch == " ") {
                // A space makes no slot; it closes the word at the last letter seen. Punctuation
                // does not, so DON'T stays one word.
                if (lastLetter) lastLetter->MarkWordEnd();
                x += kLetterPitch;
                continue;
            }
            if (Utf8::IsLetter(ch)) {
                InputSlot& slot = CreateSlot(ch, {x + kLetterPitch, y, 0});
                slot.isLetter = true;
                slot.SetState(InputSlot::State::Empty);
                x += kLetterPitch;
                // Filled in step with the letter slots, so index k here belongs to entry k of
                // GetInputTextList. EnterHintMode relies on this.
                correctLetters.push_back(ch);
                lastLetter = &slot;
            } else {
                // The offset moves only the drawn slot. x advances by the plain pitch, so the
                // characters after it do not shift.
                InputSlot& slot =
                    CreateSlot(ch, {x + kFixedPitch + OffsetForSpecialChar(ch), y, 0});
                if (slot.background) slot.background->color = Color::Clear();
                slot.SetState(InputSlot::State::Typed);
                x += kFixedPitch;
            }
            // The end of a line closes a word too, even when the line ends in punctuation, where
            // the last letter is an earlier slot.
            if (j + 1 == chars.size() && lastLetter) lastLetter->MarkWordEnd();
        }
    }
    // Drawn last, so the cursor sits on top of the slot it marks.
    if (inputCursor) inputCursor->SetSiblingIndex(static_cast<int>(object().childCount()));
}

// Without a controller there is no game state to respect and input is accepted.
bool InputPanel::AcceptsInput() const {
    if (!gameController) return true;
    return gameController->gameState == GameState::Game ||
           gameController->gameState == GameState::Hint;
}

void InputPanel::InputCharacter(std::string_view c) {
    // Outside play the slots are hidden or already solved; a late key (a second finger, the
    // physical keyboard) must not rewrite a solved answer or complete a level from a menu.
    if (!AcceptsInput()) return;
    InputSlot* slot = GetNextEmptyInputText();
    if (!slot) return;
    const std::string letter(c);
    // While the saved level is 1 or lower, only the letter the slot already holds is accepted;
    // other keys are ignored.
    if (SaveManager::LoadInt("level") <= 1 && letter != slot->letter()) return;

    const bool hint = gameController && gameController->gameState == GameState::Hint;
    slot->SetLetter(letter);
    // In the guided state the letter is confirmed at once, so the deletion in EnterHintMode cannot
    // remove it again.
    slot->SetState(hint ? InputSlot::State::Confirmed : InputSlot::State::Typed);
    if (slot->label) {
        Transform& t = slot->label->transform();
        t.localScale = {0, 0, 0};
        PopIn(t, 0.1f);
    }

    // Runs before the test of the whole puzzle, so the last word is confirmed too when it
    // completes the level.
    if (WordIsCorrect()) HighlightBlackLettersAsCorrect();
    if (PuzzleIsCorrect()) {
        if (gameController) gameController->ChangeGameState(GameState::LevelComplete);
        StartCoroutine(InputCorrectAnimation());
    } else if (hint) {
        gameController->ChangeGameState(GameState::Game);
    }
    // Only a full answer can be wrong. A mistake in an earlier word gets no reaction until the
    // last slot is filled.
    if (AnswerIsFull() && !PuzzleIsCorrect()) ReactToWrongAnswer();
    if (gameController) gameController->userInactivityTimer = Constants::USER_INACTIVITY_TIME_LIMIT;
    // Kept last, because a match rebuilds the panel and the slot used above would then be gone.
    CheckForDebugCode();
}

// Judges the first word that still has unconfirmed letters. With CAT confirmed and D and O typed,
// the empty third slot gives false; a typed G reaches the word end and gives true. If every letter
// is already confirmed there is no new word, and the result is false.
bool InputPanel::WordIsCorrect() const {
    for (InputSlot* slot : GetInputTextList()) {
        const InputSlot::State state = slot->state();
        if (state == InputSlot::State::Confirmed) continue;
        if (state == InputSlot::State::Empty || slot->letter() != slot->correctLetter) return false;
        if (slot->wordEnd) return true;
    }
    return false;
}

// Typed and Confirmed letters count alike. With no letter slots this is true, whereas AnswerIsFull
// is false.
bool InputPanel::PuzzleIsCorrect() const {
    for (InputSlot* slot : GetInputTextList())
        if (slot->state() == InputSlot::State::Empty || slot->letter() != slot->correctLetter)
            return false;
    return true;
}

bool InputPanel::AnswerIsFull() const {
    std::vector<InputSlot*> letters = GetInputTextList();
    return !letters.empty() && std::none_of(letters.begin(), letters.end(), [](InputSlot* slot) {
        return slot->state() == InputSlot::State::Empty;
    });
}

void InputPanel::ReactToWrongAnswer() {
    // Another wrong letter in the last slot starts the reaction again from rest.
    EndWrongAnswerReaction();
    std::vector<InputSlot*> word;
    bool wrong = false;
    std::vector<InputSlot*> letters = GetInputTextList();
    for (size_t k = 0; k < letters.size(); ++k) {
        InputSlot* slot = letters[k];
        word.push_back(slot);
        wrong = wrong || slot->letter() != slot->correctLetter;
        // Collects letters until the word ends; the last letter of the answer closes its word even
        // without an end mark. For CAT DOG typed as CAT DIG, the three slots of DIG flash and CAT
        // keeps its colour.
        if (!slot->wordEnd && k + 1 < letters.size()) continue;
        if (wrong)
            for (InputSlot* s : word)
                if (s->background) flashed_.push_back({&s->object(), s->background->color});
        word.clear();
        wrong = false;
    }
    reactionTime_ = 0;
    AppHaptics::PlayPreset(AppHaptics::PresetType::Failure);
    if (soundManager) soundManager->PlayWrongAnswerSound();
}

void InputPanel::StepWrongAnswerReaction(float dt) {
    // A negative time means that no reaction is running.
    if (reactionTime_ < 0) return;
    reactionTime_ += dt;
    const float t = reactionTime_;
    // The longer of the two effects decides the end; the shorter one rests at zero until then.
    if (t >= std::max(kWrongShakeTime, kWrongFlashTime)) {
        EndWrongAnswerReaction();
        return;
    }
    // Applied as a change, so that whatever else moves the panel meanwhile is kept.
    float shake = 0;
    if (t < kWrongShakeTime) {
        const float u = t / kWrongShakeTime;
        // The sine starts at 0 and the factor in front reaches 0 at u = 1, so the panel neither
        // jumps at the start nor at the end.
        shake = kWrongShakeAmplitude * (1 - u) *
                std::sin(2 * std::numbers::pi_v<float> * kWrongShakeCycles * u);
    }
    // With 5 applied in the last frame and 2 wanted now, the panel moves by -3.
    transform().localPosition.x += shake - appliedShake_;
    appliedShake_ = shake;
    const float strength = t < kWrongFlashTime ? FlashStrength(t / kWrongFlashTime) : 0;
    for (const FlashedSlot& f : flashed_) {
        SceneObject* o = f.slot.Get();
        InputSlot* slot = o ? o->GetComponent<InputSlot>() : nullptr;
        if (slot && slot->background)
            slot->background->color = Mix(f.rest, kWrongFlashColour, strength);
    }
}

// Puts back position and colours and marks the reaction idle. A second call in a row changes
// nothing, because the first zeroes the offset and empties the list.
void InputPanel::EndWrongAnswerReaction() {
    transform().localPosition.x -= appliedShake_;
    appliedShake_ = 0;
    for (const FlashedSlot& f : flashed_) {
        SceneObject* o = f.slot.Get();
        InputSlot* slot = o ? o->GetComponent<InputSlot>() : nullptr;
        if (slot && slot->background) slot->background->color = f.rest;
    }
    flashed_.clear();
    reactionTime_ = -1;
}

// Moves the label, not the slot, whose own transform is used by the hint flight. The way up is
// relative but the way down aims at the stored rest position, so overlapping hops cannot leave the
// letter displaced. A hop takes twice the given duration.
void InputPanel::Hop(InputSlot& slot, float height, float duration, float delay) {
    if (!slot.label) return;
    Transform& t = slot.label->transform();
    MoveBy(t, {0, height, 0}, duration, delay, AnimationTiming::EaseInOut);
    MoveLocalPosTo(t, slot.labelRestPosition, duration, delay + duration, AnimationTiming::EaseIn);
}

void InputPanel::HighlightBlackLettersAsCorrect() {
    float d = 0;
    for (InputSlot* slot : GetInputTextList()) {
        if (slot->state() != InputSlot::State::Typed) continue;
        slot->SetState(InputSlot::State::Confirmed);
        // When this word solves the puzzle, InputCorrectAnimation makes all the letters hop, so
        // the small hop is left out.
        if (!PuzzleIsCorrect()) Hop(*slot, 8, 0.12f, d);
        d += 0.02f;
    }
}

Coroutine InputPanel::InputCorrectAnimation() {
    if (inputCursor) inputCursor->SetActive(false);
    co_await Wait(0.2);
    float k = 0;
    // The slots are collected after the wait, so no pointers are held across it. Each hop starts
    // 0.02 seconds after the one before.
    for (InputSlot* slot : GetInputTextList()) {
        Hop(*slot, 12, 0.22f, 0.02f * k);
        k += 1;
    }
}

// Walks back from the end and steps over confirmed letters, so letters from hints and solved words
// stay. With nothing typed it does nothing.
void InputPanel::DeleteLastLetter() {
    std::vector<InputSlot*> letters = GetInputTextList();
    for (auto it = letters.rbegin(); it != letters.rend(); ++it) {
        if ((*it)->state() == InputSlot::State::Typed) {
            (*it)->SetState(InputSlot::State::Empty);
            return;
        }
    }
}

// Forcing it empties confirmed letters as well.
void InputPanel::ClearLetters(bool forceClear) {
    for (InputSlot* slot : GetInputTextList())
        if (forceClear || slot->state() == InputSlot::State::Typed)
            slot->SetState(InputSlot::State::Empty);
}

void InputPanel::EnterHintMode() {
    // One call per letter of the answer is enough to remove everything typed; the surplus calls
    // find nothing.
    for (size_t i = 0; i < correctLetters.size(); ++i) DeleteLastLetter();
    InputSlot* next = GetNextEmptyInputText();
    if (!keyboardObject) return;
    // The state is tested because a full answer yields its last, already filled slot.
    if (!next || next->state() != InputSlot::State::Empty) {
        // Nothing left to type (a hint filled the rest): no key may stay guided.
        keyboardObject->ResetHint();
        return;
    }
    std::vector<InputSlot*> letters = GetInputTextList();
    for (size_t k = 0; k < letters.size() && k < correctLetters.size(); ++k)
        if (letters[k] == next) keyboardObject->DisplayHint(correctLetters[k]);
}

// A typed letter counts as revealable, since GiveHint clears typed letters before it fills slots.
// HintPanel asks this before it takes a payment or requests an advert.
bool InputPanel::CanRevealLetter() const {
    if (!AcceptsInput()) return false;
    for (InputSlot* slot : GetInputTextList())
        if (slot->state() != InputSlot::State::Confirmed) return true;
    return false;
}

void InputPanel::ReportHintUsed(const char* hintType) {
    if (!gameController || !gameController->economyAnalytics || !gameController->curLevelSet)
        return;
    const LevelSet& set = *gameController->curLevelSet;
    gameController->economyAnalytics->HintUsed(set.levelNum, set.levelProgressKey,
                                               std::string(hintType));
}

void InputPanel::GiveHint(Vec3 buttonPos, const std::string& /*method*/) {
    GiveHint(1, buttonPos);
    ReportHintUsed("normal");
}

void InputPanel::GiveArrowsHint(Vec3 buttonPos, const std::string& /*method*/) {
    GiveHint(3, buttonPos);
    ReportHintUsed("arrows");
}

// Leaves the last letter for the player: with six letters and the first two confirmed, n is 3 and
// the sixth stays open. If only the last is missing n is 0, yet GiveHint still reveals it, because
// it counts down after filling a slot.
void InputPanel::GiveRocketHint(Vec3 buttonPos, const std::string& /*method*/) {
    std::vector<InputSlot*> letters = GetInputTextList();
    int n = 0;
    for (size_t k = 0; k + 1 < letters.size(); ++k)
        if (letters[k]->state() != InputSlot::State::Confirmed) ++n;
    GiveHint(n, buttonPos);
    ReportHintUsed("rocket");
}

// Letters and states are set at once and only the flight takes time, so a check made during the
// flight already sees the new answer. Typed letters are removed first, so the reveal runs from the
// first unconfirmed slot onwards.
void InputPanel::GiveHint(int numLetters, Vec3 buttonPos) {
    for (size_t i = 0; i < correctLetters.size(); ++i) DeleteLastLetter();
    float d = 0;
    for (InputSlot* slot : GetInputTextList()) {
        if (slot->state() == InputSlot::State::Confirmed) continue;
        slot->SetLetter(slot->correctLetter);
        slot->SetState(InputSlot::State::Confirmed);
        // The letter flies from the button to its slot.
        Transform& t = slot->transform();
        RemoveAllAnimations(t);
        // Read before the slot is moved to the button, because the flight has to end here.
        const Vec3 rest = t.localPosition;
        t.SetPosition(buttonPos);
        MoveLocalPosTo(t, rest, kHintFlightTime, d, AnimationTiming::EaseInOut,
                       [this] { PlayHintHaptic(); });
        Pulse(t, Vec3::One() * 1.32f, 0.38f, d + 0.4f);
        if (--numLetters < 1) break;
        d += kHintFlightStagger;
    }
    // At the first level the keyboard guides one key; it must follow to the next empty slot.
    if (gameController && gameController->gameState == GameState::Hint) EnterHintMode();
    StartCoroutine(CheckPuzzleCompleteAfterHint());
}

// The delay lets the letters be seen before the level ends. The state is checked after it, since a
// key or another hint may have completed the level meanwhile and it must not be completed twice.
Coroutine InputPanel::CheckPuzzleCompleteAfterHint() {
    co_await Wait(kHintCompleteDelay);
    if (!gameController || !PuzzleIsCorrect()) co_return;
    // Hint too: the first level stays in it between letters.
    if (gameController->gameState != GameState::Game &&
        gameController->gameState != GameState::Hint)
        co_return;
    gameController->ChangeGameState(GameState::LevelComplete);
    StartCoroutine(InputCorrectAnimation());
}

void InputPanel::PlayHintHaptic() {
    AppHaptics::PlayPreset(AppHaptics::PresetType::SoftImpact);
}

void InputPanel::CheckForDebugCode() {
    if (!Constants::DEBUG_PANEL_ENABLED) return;
    std::vector<InputSlot*> letters = GetInputTextList();
    // Four letters are read below, so shorter answers stop here.
    if (letters.size() <= 3) return;
    const std::string code = Settings::Get("debugAccessCode");
    if (code.empty()) return;
    std::string typed;
    for (size_t k = 0; k < 4; ++k) typed += letters[k]->letter();
    if (typed != code) return;
    // Rebuilds the slots: nothing of the old ones may be touched after this.
    if (gameController) gameController->RefreshLevel();
    if (debugPanel) debugPanel->SetActive(true);
}

void InputPanel::Update() {
    // Stepped before the cursor test, so the reaction also plays without a cursor.
    StepWrongAnswerReaction(Time::deltaTime);
    if (!inputCursor) return;
    // Hint counts as play here: the controller re-enters it every frame of the first level
    // before this runs, and the cursor must still mark the guided slot.
    if (inputCursor->activeSelf() && AcceptsInput() && gameController) {
        // In a full answer the cursor marks the last letter, the one a further key would replace.
        if (InputSlot* next = GetNextEmptyInputText())
            inputCursor->transform.localPosition =
                next->object().transform.localPosition + Vec3{kCursorOffsetX, kCursorOffsetY, 0};
    }
    blinkTimer += Time::deltaTime;
    Image* image = inputCursor->GetComponent<Image>();
    if (blinkTimer <= kCursorShownUntil) {
        if (image) image->color = Color::White();
    } else if (blinkTimer <= kCursorHiddenUntil) {
        if (image) image->color = Color::Clear();
    } else {
        // Only restarts the cycle; the cursor turns white again on the next frame.
        blinkTimer = 0;
    }
}

std::vector<InputPanel::SlotReport> InputPanel::DescribeLetterSlots() const {
    std::vector<SlotReport> report;
    for (InputSlot* slot : GetInputTextList()) {
        const InputSlot::State state = slot->state();
        // What the label holds: for an empty slot that is its hidden letter, drawn invisibly.
        report.push_back({slot->letter(), InputSlot::StateName(state)});
    }
    return report;
}

// Punctuation and other non-letters in reading order. Spaces are missing because SetSolution makes
// no slot for them.
std::vector<std::string> InputPanel::FixedCharacters() const {
    std::vector<std::string> fixed;
    for (InputSlot* slot : AllSlots())
        if (!slot->isLetter) fixed.push_back(slot->letter());
    return fixed;
}

}  // namespace quorvel
