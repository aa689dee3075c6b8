/*
 * Types letters into an answer scene and checks how the input panel lays out slots, confirms right
 * words, guides the first level, places and blinks its cursor and reacts to a full but wrong
 * answer. A level is started with Play or StartGame, keys are sent, frames or seconds pass, and
 * two strings with one character per letter slot are read: Shown gives the visible letters, and
 * States gives `_` for empty, `t` for typed and `c` for confirmed. Tests that play several levels
 * call EndGame between them. A second fixture adds a recording sound device and vibrator to the
 * same scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/Constants.h"
#include "core/LevelData.h"
#include "platform/AudioDevice.h"
#include "play/InputPanel.h"
#include "presentation/AppHaptics.h"
#include "presentation/SoundManager.h"
#include "tests/play/AnswerScene.h"
#include "tests/presentation/RecordingVibrator.h"

namespace quorvel::answers {
namespace {

using InputPanelTest = AnswerScene;

// One expected slot, with its position local to the panel. For fixed characters wordEnd stays
// false and is not compared.
struct SlotAt {
    std::string ch;
    float x, y;
    bool wordEnd = false;
};

// GetInputTextList returns letters only, so fixed characters are looked up among the panel's
// children. The destroyed() check keeps out slots of an earlier answer, since the layout test sets
// several answers with no frame between them.
std::vector<InputSlot*> FixedSlots(const InputPanel& panel) {
    std::vector<InputSlot*> fixed;
    for (const auto& child : panel.object().children())
        if (auto* slot = child->GetComponent<InputSlot>();
            slot && !child->destroyed() && !slot->isLetter)
            fixed.push_back(slot);
    return fixed;
}

// Letters stand 70 apart and a line of letters alone is centred on x 0, so HELLO runs from -140 to
// 140. A space takes one letter's width: in TO BE, O is at -70 and B at 70. An apostrophe stands
// closer, 48 after T and 52 before S. Lines are 96 apart, as 46 and -50 or 110, 14 and -82 show.
TEST_F(InputPanelTest, SlotsAreLaidOutLineByLine) {
    struct Case {
        const char* answer;
        std::vector<SlotAt> letters;
        std::vector<SlotAt> fixed;
    };
    const Case cases[] = {
        {"HELLO",
         {{"H", -140, -17}, {"E", -70, -17}, {"L", 0, -17}, {"L", 70, -17}, {"O", 140, -17, true}},
         {}},
        {"IT'S", {{"I", -105, -17}, {"T", -35, -17}, {"S", 65, -17, true}}, {{"'", 13, -17}}},
        {"TO BE",
         {{"T", -140, -17}, {"O", -70, -17, true}, {"B", 70, -17}, {"E", 140, -17, true}},
         {}},
        {"AB|CD", {{"A", -35, 46}, {"B", 35, 46, true}, {"C", -35, -50}, {"D", 35, -50, true}}, {}},
        {"A|B|C", {{"A", 0, 110, true}, {"B", 0, 14, true}, {"C", 0, -82, true}}, {}},
        // A decomposed accent is one letter; digits and punctuation are fixed, "?" set further out.
        {"CAFE\u0301 2?",
         {{"C", -210, -17}, {"A", -140, -17}, {"F", -70, -17}, {"\u00C9", 0, -17, true}},
         {{"2", 100, -17}, {"?", 155, -17}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        LevelData data;
        data.puzzleLines = Lines(c.answer);
        panel->SetSolution(data);

        std::vector<InputSlot*> letters = panel->GetInputTextList();
        // Asserted rather than expected, because the loop below indexes both lists with the same k
        // and a short one would be read past its end.
        ASSERT_EQ(letters.size(), c.letters.size());
        ASSERT_EQ(panel->correctLetters.size(), c.letters.size());
        for (size_t k = 0; k < letters.size(); ++k) {
            SCOPED_TRACE(k);
            const SlotAt& want = c.letters[k];
            const Vec3 at = letters[k]->object().transform.localPosition;
            EXPECT_FLOAT_EQ(at.x, want.x);
            EXPECT_FLOAT_EQ(at.y, want.y);
            // In the accented row, E and its combining mark must have become the single letter
            // U+00C9 by now, or the slot count would be right but the letter would not.
            EXPECT_EQ(panel->correctLetters[k], want.ch);
            EXPECT_EQ(letters[k]->letter(), want.ch) << "a new slot holds its letter, invisibly";
            EXPECT_EQ(letters[k]->state(), InputSlot::State::Empty);
            EXPECT_EQ(letters[k]->wordEnd, want.wordEnd);
            EXPECT_EQ(letters[k]->label->object().name == "S", want.wordEnd);
        }
        EXPECT_FLOAT_EQ(panel->transform().localScale.x,
                        data.puzzleLines.size() >= 3 ? InputPanel::kThreeLineScale : 1.0f)
            << "only three rows are drawn smaller, to fit above the keyboard";
        std::vector<InputSlot*> fixed = FixedSlots(*panel);
        ASSERT_EQ(fixed.size(), c.fixed.size());
        for (size_t k = 0; k < fixed.size(); ++k) {
            EXPECT_EQ(fixed[k]->letter(), c.fixed[k].ch);
            EXPECT_FLOAT_EQ(fixed[k]->object().transform.localPosition.x, c.fixed[k].x);
            EXPECT_FLOAT_EQ(fixed[k]->object().transform.localPosition.y, c.fixed[k].y);
            EXPECT_TRUE(ColorsMatch(fixed[k]->background->color, Color::Clear()));
            EXPECT_TRUE(ColorsMatch(fixed[k]->label->color, Constants::LETTER_BLUE));
        }
    }
}

// The template is a child here, beside the slots a rebuild throws away, so clearing every child
// would destroy what new slots are copied from. The final count is cursor and template plus the
// eight letters of TWO WORDS; the three slots of ONE are gone.
TEST_F(InputPanelTest, RebuildingKeepsTheCursorAndATemplateKeptUnderThePanel) {
    panel->inputSpacePrefab->SetParent(panel->object());
    LevelData first, second;
    first.puzzleLines = {"ONE"};
    second.puzzleLines = {"TWO WORDS"};
    panel->SetSolution(first);
    panel->SetSolution(second);
    Frame();
    EXPECT_EQ(Shown(), "________");
    EXPECT_FALSE(panel->inputCursor->destroyed());
    EXPECT_TRUE(panel->inputCursor->activeSelf());
    ASSERT_FALSE(panel->inputSpacePrefab->destroyed());
    EXPECT_FALSE(panel->inputSpacePrefab->activeSelf());
    EXPECT_EQ(panel->object().childCount(), 2u + 8u);
}

// T alone stays typed because its word is not full. O fills the word, and both letters are
// confirmed together. The hop is read from the label's position inside its slot, which is 0 at
// rest.
TEST_F(InputPanelTest, RightWordTurnsGreenAndHopsBackOntoItsLine) {
    Play("TO BE");
    Type("T");
    EXPECT_EQ(States(), "t___");
    Type("O");
    EXPECT_EQ(States(), "cc__");
    Transform& t = panel->GetInputTextList()[0]->label->transform();
    Seconds(0.1);
    EXPECT_GT(t.localPosition.y, 4) << "mid-hop";
    Seconds(0.4);
    for (InputSlot* slot : panel->GetInputTextList())
        EXPECT_NEAR(slot->label->transform().localPosition.y, 0, 1e-3) << "back on the line";
    EXPECT_EQ(controller->gameState, GameState::Game);
}

// A full but wrong word stays typed as a whole, T included although it is in its right place. That
// is why delete can still take X away and O can then confirm both letters.
TEST_F(InputPanelTest, WrongLetterStaysBlueUntilReplaced) {
    Play("TO BE");
    Type("TX");
    EXPECT_EQ(Shown(), "TX__");
    EXPECT_EQ(States(), "tt__");
    panel->DeleteLastLetter();
    EXPECT_EQ(States(), "t___");
    Type("O");
    EXPECT_EQ(Shown(), "TO__");
    EXPECT_EQ(States(), "cc__") << "the whole word at once";
    Seconds(0.1);
    EXPECT_GT(panel->GetInputTextList()[1]->label->transform().localPosition.y, 0);
}

// A word solved on its own is more than 4 up after 0.1 s. Here the labels are still exactly on the
// line at 0.15 s, so the last word's hop was left out, and later all four are up together. The
// half second before BE lets the first word's hop end; otherwise its height would be mistaken for
// movement of the solved answer.
TEST_F(InputPanelTest, SolvingWordDoesNotHopThenTheWholeAnswerWaves) {
    Play("TO BE");
    Type("TO");
    Seconds(0.5);
    Type("BE");
    EXPECT_EQ(States(), "cccc");
    EXPECT_EQ(controller->gameState, GameState::LevelComplete);
    EXPECT_FALSE(panel->inputCursor->activeSelf());
    std::vector<InputSlot*> letters = panel->GetInputTextList();
    Seconds(0.15);
    for (InputSlot* slot : letters) EXPECT_FLOAT_EQ(slot->label->transform().localPosition.y, 0);
    Seconds(0.2);
    for (InputSlot* slot : letters) EXPECT_GT(slot->label->transform().localPosition.y, 0);
    Seconds(0.5);
    for (InputSlot* slot : letters) EXPECT_NEAR(slot->label->transform().localPosition.y, 0, 1e-3);
}

// The first delete takes B; the second meets the confirmed O and removes nothing.
// ClearLetters(false) also drops only typed letters, while true empties the confirmed slots too.
TEST_F(InputPanelTest, ConfirmedLettersSurviveDeleteButNotClear) {
    Play("TO BE");
    Type("TOB");
    EXPECT_EQ(States(), "cct_");
    panel->DeleteLastLetter();
    panel->DeleteLastLetter();
    EXPECT_EQ(States(), "cc__");
    Type("X");
    panel->ClearLetters(false);
    EXPECT_EQ(States(), "cc__");
    Type("B");
    panel->ClearLetters(true);
    EXPECT_EQ(States(), "____");
    EXPECT_EQ(Shown(), "____");
}

// With no empty slot left, a key replaces the letter in the last one: Q overwrites X, then E
// overwrites Q and solves the level.
TEST_F(InputPanelTest, FullAnswerTakesTheNextKeyInItsLastSlot) {
    Play("TO BE");
    Type("TOBX");
    EXPECT_EQ(Shown(), "TOBX");
    EXPECT_EQ(controller->gameState, GameState::Game);
    Type("Q");
    EXPECT_EQ(Shown(), "TOBQ");
    EXPECT_EQ(States(), "cctt");
    Type("E");
    EXPECT_EQ(States(), "cccc");
    EXPECT_EQ(controller->gameState, GameState::LevelComplete);
}

TEST_F(InputPanelTest, LettersAreIgnoredOutsidePlay) {
    // A late key, a second finger or the physical keyboard must not rewrite a solved answer,
    // nor solve a level from the menu.
    Play("TO BE");
    Type("TOBE");
    ASSERT_EQ(controller->gameState, GameState::LevelComplete);
    Type("X");
    EXPECT_EQ(Shown(), "TOBE");

    EndGame();
    Play("GO");
    // GO is the right answer here, so the level would complete if keys were still accepted in the
    // menu.
    controller->ChangeGameState(GameState::MainMenu);
    Type("GO");
    EXPECT_EQ(States(), "__");
    EXPECT_EQ(controller->gameState, GameState::MainMenu);
}

// An answer of digits has no slot to type in. A key must cope with finding none, and the empty
// list must not count as a full and solved answer, so the game stays in play.
TEST_F(InputPanelTest, AnswerWithoutLettersTakesNoInput) {
    Play("2021");
    EXPECT_TRUE(panel->GetInputTextList().empty());
    EXPECT_EQ(panel->GetNextEmptyInputText(), nullptr);
    EXPECT_EQ(panel->FixedCharacters(), (std::vector<std::string>{"2", "0", "2", "1"}));
    Type("A");
    EXPECT_EQ(controller->gameState, GameState::Game);
}

// Stored levels 0 and 1 both play the first answer, HI, where Z is not the expected letter and the
// slots stay empty. Stored level 2 plays HEY without the guard, so Z is written although it is
// wrong.
TEST_F(InputPanelTest, FirstLevelTakesOnlyTheExpectedLetter) {
    struct Case {
        int storedLevel;
        bool guarded;
    };
    for (Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.storedLevel);
        GameController& gc = StartGame({"HI", "HEY"}, c.storedLevel);
        const GameState before = gc.gameState;
        Type("Z");
        EXPECT_EQ(gc.gameState, before);
        EXPECT_EQ(Shown(), c.guarded ? std::string(panel->GetInputTextList().size(), '_')
                                     : std::string("Z__"));
        EndGame();
    }
}

// In the Hint state the expected letter is confirmed without waiting for its word. The game then
// drops to Game, and the next frame brings it back to Hint for the following letter, which is why
// a frame stands between H and I. The last letter goes straight to LevelComplete.
TEST_F(InputPanelTest, FirstLevelIsTypedOneGuidedLetterAtATime) {
    GameController& gc = StartGame({"HI", "HEY"}, 0);
    ASSERT_EQ(gc.gameState, GameState::Hint);
    Type("H");
    EXPECT_EQ(States(), "c_") << "guided letters are confirmed at once";
    EXPECT_EQ(gc.gameState, GameState::Game);
    Frame();
    EXPECT_EQ(gc.gameState, GameState::Hint);
    Type("I");
    EXPECT_EQ(gc.gameState, GameState::LevelComplete);
}

// The slots are compared with the setting after a key, and all four must match: the first row
// opens on its fourth letter, one different letter keeps the panel shut, and an answer with three
// slots can never match. Opening the panel also restarts the level, so the slots are empty
// afterwards.
TEST_F(InputPanelTest, AccessCodeInTheFirstFourSlotsOpensTheDebugPanel) {
    struct Case {
        const char* code;  // null: no setting
        const char* answer;
        const char* typed;
        int opensAt;  // letters typed when it opens; 0: never
    };
    const Case cases[] = {
        {"QZXV", "HELLO WORLD", "QZXVA", 4},
        {"QZXV", "QZXVK", "Q", 1},  // the slots hold the answer's letters from the start
        {nullptr, "HELLO WORLD", "QZXV", 0},
        {"QZXV", "QZX", "QZX", 0},
        {"QZXV", "HELLO WORLD", "QZXA", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " / " + c.typed);
        // Settings outlast a row, so they are cleared first; otherwise the row without a code
        // would run with the one set before it.
        Settings::Clear();
        if (c.code) Settings::Set("debugAccessCode", c.code);
        Play(c.answer);
        debugPanel->SetActive(false);
        int openedAt = 0;
        // Letters go in one at a time and stop once the panel opens. That gives the position of
        // the opening key, counted from 1, and keeps later letters out of the restarted level.
        for (int i = 0; c.typed[i] && !openedAt; ++i) {
            panel->InputCharacter(std::string(1, c.typed[i]));
            if (debugPanel->activeSelf()) openedAt = i + 1;
        }
        EXPECT_EQ(openedAt, c.opensAt);
        if (openedAt) {
            EXPECT_EQ(States(), std::string(panel->GetInputTextList().size(), '_')) << "restarted";
        }
        EndGame();
    }
}

// The cursor stands 28 left of the next slot and 29 above it: T's slot at (-140, -17) gives (-168,
// 12). After T it moves to O's slot at -70, hence -98. With all four filled it stays by E's slot
// at 140, hence 112.
TEST_F(InputPanelTest, CursorMarksTheNextSlot) {
    Play("TO BE");
    Frame();
    auto cursorAt = [&] {
        Vec3 p = panel->inputCursor->transform.localPosition;
        return Vec2{p.x, p.y};
    };
    EXPECT_EQ(cursorAt(), (Vec2{-168, 12}));
    Type("T");
    Frame();
    EXPECT_EQ(cursorAt(), (Vec2{-98, 12}));
    Type("OBX");
    Frame();
    EXPECT_EQ(cursorAt(), (Vec2{112, 12})) << "a full answer keeps it on the last slot";
}

// HI has its slots at -35 and 35. The same offset of 28 must hold while the first level is guided,
// when the game is in Hint rather than Game.
TEST_F(InputPanelTest, CursorFollowsTheGuidedSlotOfTheFirstLevel) {
    StartGame({"HI", "HEY"}, 0);
    Frame();
    EXPECT_FLOAT_EQ(panel->inputCursor->transform.localPosition.x, -35 - 28);
    Type("H");
    Frame();
    EXPECT_FLOAT_EQ(panel->inputCursor->transform.localPosition.x, 35 - 28);
}

// deltaTime is set by hand and Update called directly, so each step adds exactly dt. The timer
// reads 0.69, 0.71 and 1.19; the next 0.02 takes it past 1.2, which resets it to 0 and leaves the
// colour alone for that call. The red sentinel, written before each step, tells a colour left
// alone from one set again.
TEST_F(InputPanelTest, CursorBlinksOnForSevenTenthsAndOffForHalfASecond) {
    Image& image = *panel->inputCursor->GetComponent<Image>();
    const Color sentinel{1, 0, 0, 1};
    struct Step {
        float dt;
        Color expected;  // sentinel: left as it was
        float timerAfter;
    };
    const Step steps[] = {
        {0.69f, Color::White(), 0.69f}, {0.02f, Color::Clear(), 0.71f},
        {0.48f, Color::Clear(), 1.19f}, {0.02f, sentinel, 0.0f},
        {0.01f, Color::White(), 0.01f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.timerAfter);
        image.color = sentinel;
        Time::deltaTime = s.dt;
        panel->Update();
        EXPECT_TRUE(ColorsMatch(image.color, s.expected));
        EXPECT_NEAR(panel->blinkTimer, s.timerAfter, 1e-5);
    }
}

// The reaction to a full answer that is wrong, heard and felt through a recording sound card
// and vibrator.
class WrongAnswerTest : public AnswerScene {
  protected:
    void SetUp() override {
        AnswerScene::SetUp();
        Platform::Get().audio = &audio;
        Platform::Get().vibrator = &vibrator;
        // This flag is shared by the whole process, so its old value is kept for TearDown to put
        // back. Without that, later tests would run with haptics on.
        savedHaptics = AppHaptics::hapticsEnabled;
        AppHaptics::hapticsEnabled = true;
        sounds = &SceneObject::Create("sounds", *root).AddComponent<SoundManager>();
        sounds->Start();
        panel->soundManager = sounds;
    }
    void TearDown() override {
        AppHaptics::hapticsEnabled = savedHaptics;
        AnswerScene::TearDown();
    }
    void PlayWithSound(const std::string& answer) {
        Play(answer);
        store->SetInt("sound", 1);
    }
    // Letters as typed; '<' is the delete key.
    void Keys(const std::string& keys) {
        for (char c : keys) {
            if (c == '<')
                panel->DeleteLastLetter();
            else
                panel->InputCharacter(std::string(1, c));
        }
    }
    int Buzzes() const {
        int n = 0;
        // Only this exact pattern counts, so a vibration for some other event is not taken for a
        // failure. The comparison adds 1 or 0 to n.
        for (const auto& call : vibrator.calls)
            n += call.timingsMs == std::vector<int64_t>{0, 60, 45, 60, 45, 90};  // the failure
        return n;
    }
    int Sounds() const {
        return static_cast<int>(
            std::count(audio.played.begin(), audio.played.end(), std::string("sounds/wrong.wav")));
    }
    // The colours are copied, so a snapshot taken at rest can still be compared after the slots
    // have changed.
    std::vector<Color> Backgrounds() const {
        std::vector<Color> colours;
        for (InputSlot* slot : panel->GetInputTextList())
            colours.push_back(slot->background->color);
        return colours;
    }

    RecordingAudioDevice audio;
    RecordingVibrator vibrator;
    SoundManager* sounds = nullptr;
    bool savedHaptics = true;
};

// The reaction belongs to the key and not to the wrong state. TOBXQ reacts at X and again at Q,
// but TOBX< only at X, since the delete leaves a slot empty. In TOBX<<BY both typed letters go, B
// is put back, and Y then fills the answer wrongly a second time.
TEST_F(WrongAnswerTest, ReactsExactlyWhenAKeyLeavesAFullAnswerWrong) {
    struct Case {
        const char* answer;
        const char* keys;
        int reactions;
        const char* why;
    } cases[] = {
        {"TO BE", "TOBX", 1, "the last slot filled wrongly"},
        {"TO BE", "TOB", 0, "a slot still empty"},
        {"TO BE", "TXB", 0, "a wrong word, but the answer is not full"},
        {"TO BE", "TOBE", 0, "right"},
        {"TO BE", "TOBXQ", 2, "each wrong letter over the last slot again"},
        {"TO BE", "TOBXE", 1, "the right letter over it solves the level"},
        {"TO BE", "TOBX<", 1, "deleting from a wrong answer"},
        {"TO BE", "TOBX<<BY", 2, "filled wrongly a second time"},
        {"IT'S", "ITX", 1, "fixed characters are not typed"},
        {"HI|THERE", "HITHERX", 1, "two lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " typed " + c.keys + ": " + c.why);
        PlayWithSound(c.answer);
        // Cleared after the level has started, so that only what the keys cause is counted.
        vibrator.calls.clear();
        audio.played.clear();
        Keys(c.keys);
        EXPECT_EQ(Buzzes(), c.reactions) << "failure haptics";
        EXPECT_EQ(Sounds(), c.reactions) << "soft sounds";
        EndGame();
    }
}

TEST_F(WrongAnswerTest, RowsShakeAndTheWrongWordsFlashWhileTheLettersStayAsTyped) {
    PlayWithSound("TO BE");
    const float restX = panel->transform().localPosition.x;
    const std::vector<Color> rest = Backgrounds();
    // The first word is wrong, so the second stays typed, not confirmed.
    Keys("XOBE");
    ASSERT_EQ(Buzzes(), 1);
    bool shook = false;
    // Which frame is furthest from rest is left open; more than 4 away in one of the 20 is enough.
    // The flash is checked on the first frame, while the letters and their states must hold on
    // every one.
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
        shook = shook || std::fabs(panel->transform().localPosition.x - restX) > 4;
        if (frame == 0) {
            const std::vector<Color> now = Backgrounds();
            EXPECT_FALSE(ColorsMatch(now[0], rest[0])) << "X of the wrong word flashes";
            EXPECT_FALSE(ColorsMatch(now[1], rest[1])) << "O of the wrong word flashes";
            EXPECT_TRUE(ColorsMatch(now[2], rest[2])) << "B of the right word does not";
            EXPECT_TRUE(ColorsMatch(now[3], rest[3]));
        }
        EXPECT_EQ(Shown(), "XOBE");
        EXPECT_EQ(States(), "tttt") << "the reaction never touches the letters' state";
    }
    EXPECT_TRUE(shook);
    Seconds(InputPanel::kWrongFlashTime);
    // Position and colours are compared exactly, without a tolerance, so the reaction has to put
    // back the resting values themselves and not just come close to them.
    EXPECT_EQ(panel->transform().localPosition.x, restX) << "the rows come back to rest";
    for (size_t k = 0; k < rest.size(); ++k) EXPECT_EQ(Backgrounds()[k], rest[k]) << k;
    EXPECT_EQ(controller->gameState, GameState::Game);

    // As before: the next key takes the last slot, and the right one there still only types.
    Keys("Q");
    EXPECT_EQ(Shown(), "XOBQ");
    // Q replaces an E that was right. The answer is full and wrong again, so a second failure
    // follows the first.
    EXPECT_EQ(Buzzes(), 2);
}

// After 0.05 s the shake holds the rows away from their place. Rebuilding must put them back
// within the call itself, and the check one second later shows that nothing left of the shake
// moves the new level.
TEST_F(WrongAnswerTest, ALevelBuiltDuringTheShakeStartsWithTheRowsAtRest) {
    PlayWithSound("TO BE");
    const float restX = panel->transform().localPosition.x;
    Keys("TOBX");
    Seconds(0.05);
    ASSERT_NE(panel->transform().localPosition.x, restX);
    controller->RefreshLevel();
    EXPECT_EQ(panel->transform().localPosition.x, restX);
    Seconds(1);
    EXPECT_EQ(panel->transform().localPosition.x, restX);
    EXPECT_EQ(Shown(), "____");
}

}  // namespace
}  // namespace quorvel::answers
