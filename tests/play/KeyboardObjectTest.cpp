/*
 * Drives the on-screen keyboard inside a running game scene and checks what reaches the answer
 * row, the key colours and the letter preview. Fingers are simulated by id with Down, MoveTo and
 * Up, or with raw pointer events; Shown and States then read the row back, one character per cell.
 * A level has to be started with Play or StartGame before the keys can be looked up, because they
 * are bound at that point. Play is used for free typing, while StartGame with index 0 enters the
 * guided level, where a single green key reacts. Hardware keys skip the pointer path and enter
 * through TypePhysicalKey.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/Constants.h"
#include "platform/Display.h"
#include "play/KeyboardObject.h"
#include "tests/play/AnswerScene.h"

namespace quorvel::answers {
namespace {

using Kind = InputEvent::Kind;
using KeyboardObjectTest = AnswerScene;

TEST_F(KeyboardObjectTest, LayoutFitsTheCanvasAndEveryKeyIsHitAtItsCentre) {
    std::vector<Button*> keys = keyboard->keys();
    ASSERT_TRUE(keys.empty()) << "keys are bound at start";
    Play("ANSWER");
    keys = keyboard->keys();
    // 26 letters plus Delete and Clear make 28.
    ASSERT_EQ(keys.size(), 28u);
    EXPECT_NE(keyboard->FindKey("Delete"), nullptr);
    EXPECT_NE(keyboard->FindKey("Clear"), nullptr);
    for (char c = 'A'; c <= 'Z'; ++c) EXPECT_NE(keyboard->FindKey(std::string(1, c)), nullptr) << c;
    for (Button* key : keys) {
        SCOPED_TRACE(key->object().name);
        const Transform& t = key->transform();
        const Vec3 p = t.position();
        EXPECT_GE(p.x - t.size.x / 2, 0);
        EXPECT_LE(p.x + t.size.x / 2, 1080);
        // The hit at a key's centre must be that very key, so an overlapping neighbour or a
        // preview left in the way fails here.
        EXPECT_EQ(loop->eventSystem().HitTest({p.x, p.y}), key);
        EXPECT_TRUE(
            ColorsMatch(key->object().GetComponent<Image>()->color, Constants::KEYBOARD_KEY_GREY));
    }
    EXPECT_FALSE(previewObject().activeSelf());
    EXPECT_EQ(previewObject().parent()->children().back().get(), &previewObject())
        << "drawn over the keys";
}

// The letter typed is the one under the finger at release, not the one first touched: down on A,
// slide to S, lift gives S.
TEST_F(KeyboardObjectTest, ReleaseTypesTheKeyUnderTheFinger) {
    Play("WORDS");
    Down(1, "A");
    EXPECT_TRUE(previewObject().activeSelf());
    EXPECT_EQ(previewText(), "A");
    EXPECT_TRUE(ColorsMatch(keyBackground("A").color, Constants::KEYBOARD_KEY_SELECTED));
    MoveTo(1, "S");
    EXPECT_EQ(previewText(), "S");
    EXPECT_TRUE(ColorsMatch(keyBackground("A").color, Constants::KEYBOARD_KEY_GREY));
    // The preview floats 110 units above the centre of the key it shows and follows the finger
    // from key to key.
    const Vec3 expected = keyboard->FindKey("S")->transform().position() + Vec3{0, 110, 0};
    EXPECT_EQ(previewObject().transform.position(), expected);
    EXPECT_EQ(Shown(), "_____") << "nothing is typed while the finger is down";
    Up(1, "S");
    EXPECT_EQ(Shown(), "S____");
    EXPECT_FALSE(previewObject().activeSelf());
    EXPECT_TRUE(ColorsMatch(keyBackground("S").color, Constants::KEYBOARD_KEY_GREY));
}

TEST_F(KeyboardObjectTest, SlidingUpUnderThePreviewStillReachesTheKeyAbove) {
    // The preview of Z floats over S; it must not catch the finger.
    Play("WORDS");
    Down(1, "Z");
    MoveTo(1, "S");
    EXPECT_TRUE(previewObject().activeSelf());
    EXPECT_EQ(previewText(), "S");
    Up(1, "S");
    EXPECT_EQ(Shown(), "S____");
}

TEST_F(KeyboardObjectTest, SlidingOffTheKeysTypesNothing) {
    Play("WORDS");
    Down(1, "A");
    // This point is away from the keys, so the slide drops the selection as well as the preview,
    // and the later lift has nothing to type.
    Pointer(Kind::PointerMove, 1, {540, 1500});
    EXPECT_FALSE(previewObject().activeSelf());
    EXPECT_EQ(keyboard->selectedButton, nullptr);
    Pointer(Kind::PointerUp, 1, {540, 1500});
    EXPECT_EQ(Shown(), "_____");
    EXPECT_FALSE(keyboard->buttonIsDown);
    Tap("D");
    EXPECT_EQ(Shown(), "D____") << "the next key works as usual";
}

// A second press commits the key already held, so A appears while both fingers are down. The next
// lift types S whichever finger it is, even finger 1 lifting over A, and the last lift adds
// nothing. Both lift orders must therefore end in AS.
TEST_F(KeyboardObjectTest, SecondFingerTypesTheHeldKeyAtOnce) {
    for (bool firstLiftsFirst : {true, false}) {
        SCOPED_TRACE(firstLiftsFirst);
        Play("WORDS");
        // Each round begins with a key already typed and cleared, so a stale selection would show
        // up as a stray Q.
        Tap("Q");
        panel->ClearLetters(true);
        Down(1, "A");
        Down(2, "S");
        EXPECT_EQ(Shown(), "A____");
        if (firstLiftsFirst) {
            Up(1, "A");
            EXPECT_EQ(Shown(), "AS___");
            Up(2, "S");
        } else {
            Up(2, "S");
            EXPECT_EQ(Shown(), "AS___");
            Up(1, "A");
        }
        EXPECT_EQ(Shown(), "AS___") << "the second lift types nothing";
        EndGame();
    }
}

TEST_F(KeyboardObjectTest, KeyThatIsNotInteractableIsNeverSelectedNorTyped) {
    Play("WORDS");
    Tap("Q");  // leaves a previous selection behind
    panel->ClearLetters(true);
    Button& d = *keyboard->FindKey("D");
    d.interactable = false;

    Tap("D");
    EXPECT_EQ(Shown(), "_____");
    EXPECT_NE(keyboard->selectedButton, &d);
    EXPECT_FALSE(previewObject().activeSelf());

    Down(1, "A");
    // Sliding from a live key onto a dead one gives up the live key too, so the lift types neither
    // A nor D.
    MoveTo(1, "D");
    EXPECT_FALSE(previewObject().activeSelf());
    Up(1, "D");
    EXPECT_EQ(Shown(), "_____");

    // A second finger on the dead key types neither it nor a stale earlier key.
    Tap("Q");
    panel->ClearLetters(true);
    d.interactable = false;  // every release makes all keys usable again
    Down(1, "A");
    Down(2, "D");
    // Unlike a second press on a live key, this one does not commit the held A; it is typed once
    // by the time both fingers are up.
    EXPECT_EQ(Shown(), "_____");
    Up(2, "D");
    Up(1, "A");
    EXPECT_EQ(Shown(), "A____");
}

TEST_F(KeyboardObjectTest, DeleteAndClearKeys) {
    Play("TO BE");
    Tap("T");
    Tap("O");
    Tap("B");
    Tap("X");
    // The space takes no cell, so four taps fill the row. The first word reads c, while the
    // second, with B right and X wrong, reads t.
    ASSERT_EQ(States(), "cctt");
    Tap("Delete");
    EXPECT_EQ(States(), "cct_");
    Tap("Clear");
    EXPECT_EQ(States(), "____") << "the clear key takes confirmed letters too";
}

TEST_F(KeyboardObjectTest, InHintModeOnlyTheGreenKeyReacts) {
    StartGame({"HI", "HEY"}, 0);
    ASSERT_EQ(controller->gameState, GameState::Hint);
    Button& h = *keyboard->FindKey("H");
    EXPECT_TRUE(ColorsMatch(keyBackground("H").color, Constants::LETTER_GREEN));
    EXPECT_TRUE(ColorsMatch(h.object().GetComponentInChildren<Label>()->color, Color::White()));
    // The check covers the whole keyboard, so Delete and Clear must be dead as well while a letter
    // is guided.
    for (Button* key : keyboard->keys())
        EXPECT_EQ(key->interactable, key == &h) << key->object().name;
    Seconds(0.6);
    EXPECT_GT(h.transform().localScale.x, 1.1f) << "the guided key pulses";

    // Neither a tap on a dead key nor a slide between two dead keys may type or move the guide
    // away from H.
    Tap("E");
    Down(1, "E");
    MoveTo(1, "R");
    Up(1, "R");
    EXPECT_EQ(Shown(), "__");
    Tap("H");
    EXPECT_EQ(States(), "c_");
    Frame();
    ASSERT_EQ(controller->gameState, GameState::Hint);
    EXPECT_TRUE(ColorsMatch(keyBackground("I").color, Constants::LETTER_GREEN));
    EXPECT_TRUE(ColorsMatch(keyBackground("H").color, Constants::KEYBOARD_KEY_GREY));
    Tap("Clear");
    Tap("Delete");
    EXPECT_EQ(States(), "c_") << "delete and clear wait for the guided letter";
    Seconds(0.3);
    EXPECT_NEAR(h.transform().localScale.x, 1, 1e-5) << "the old guide stops pulsing";
    Tap("I");
    EXPECT_EQ(controller->gameState, GameState::LevelComplete);
}

TEST_F(KeyboardObjectTest, GuideThatEndsUntypedStopsPulsing) {
    StartGame({"HI", "HEY"}, 0);
    Button& h = *keyboard->FindKey("H");
    keyboard->DisplayHint("I");
    Seconds(0.3);
    EXPECT_NEAR(h.transform().localScale.x, 1, 1e-5);
    EXPECT_TRUE(ColorsMatch(keyBackground("H").color, Constants::KEYBOARD_KEY_GREY));
}

TEST_F(KeyboardObjectTest, PhysicalKeysActLikeTheKeysOnScreen) {
    Play("TO BE");
    keyboard->TypePhysicalKey("T");
    // Lower case is accepted and shown as a capital. Backspace acts as Delete, while Return and
    // digits are ignored.
    keyboard->TypePhysicalKey("x");
    EXPECT_EQ(Shown(), "TX__");
    keyboard->TypePhysicalKey("Backspace");
    EXPECT_EQ(Shown(), "T___");
    keyboard->TypePhysicalKey("Return");
    keyboard->TypePhysicalKey("1");
    EXPECT_EQ(Shown(), "T___");
    EXPECT_FALSE(previewObject().activeSelf());
    // A hardware key obeys the interactable flag of its on-screen twin.
    keyboard->FindKey("O")->interactable = false;
    keyboard->TypePhysicalKey("O");
    EXPECT_EQ(Shown(), "T___");
    EndGame();

    // The first level still guides: only the green key types.
    StartGame({"HI", "HEY"}, 0);
    keyboard->TypePhysicalKey("E");
    keyboard->TypePhysicalKey("Backspace");
    EXPECT_EQ(Shown(), "__");
    keyboard->TypePhysicalKey("H");
    EXPECT_EQ(States(), "c_");
}

TEST_F(KeyboardObjectTest, PhysicalKeysReachTheKeyboardThroughTheEventSystem) {
    Play("TO BE");
    // The other hardware key tests call TypePhysicalKey directly; here the handler is attached to
    // the event system and one key event travels through a frame.
    loop->eventSystem().onKey = [this](const std::string& name) {
        keyboard->TypePhysicalKey(name);
    };
    InputEvent e;
    e.kind = Kind::Key;
    e.key = "T";
    loop->Tick(1 / 60.f, {e}, nullptr);
    EXPECT_EQ(Shown(), "T___");
}

// A display stub with a 3:4 portrait view, the shape for which the test expects the tablet layout.
// It delivers no events and draws nothing.
class TabletDisplay : public Display {
  public:
    CanvasView view() const override { return CanvasView::Fit(1536, 2048); }
    void PollEvents(std::vector<InputEvent>&) override {}
    void Draw(const SceneObject&) override {}
    bool SaveScreenshot(const std::string&) override { return false; }
};

TEST_F(KeyboardObjectTest, TabletUsesTheTabletLayoutAndItsPreview) {
    TabletDisplay display;
    // The display, the tablet root and its preview are all in place before Play, after which the
    // tablet layout is expected to be the active one.
    Platform::Get().display = &display;
    SceneObject& tablet = SceneObject::Create("androidTabletKeyboard", *root->Find("keyboard"));
    tablet.transform.localPosition = {0, kKeyboardY, 0};
    keyboard->androidTabletKeyboard = &tablet;
    keyboard->androidTabletPopupLetterButton =
        &KeyboardLayout::BuildTablet(tablet, "androidTabletPopupLetterButton");
    Play("WORDS");
    EXPECT_FALSE(keyboard->androidKeyboard->activeSelf());
    EXPECT_TRUE(tablet.activeSelf());
    EXPECT_EQ(keyboard->popupLetterButton, keyboard->androidTabletPopupLetterButton);
    // Key lookup must give the tablet's own A, not the one belonging to the hidden phone layout.
    EXPECT_EQ(&keyboard->FindKey("A")->object(), tablet.Find("A"));
    Tap("W");
    EXPECT_EQ(Shown(), "W____");
    // The display is a local variable, so the global pointer to it is cleared before it goes out
    // of scope.
    Platform::Get().display = nullptr;
}

}  // namespace
}  // namespace quorvel::answers
