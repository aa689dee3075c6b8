/*
 * Plays taps, keys and typed text into one text box a frame at a time, then checks what it holds,
 * shows and passes on. Send wraps one event and runs one frame with it; the box consumes what it
 * wants, and keys it leaves alone land in gameKeys through the event system's onKey. The display
 * is a fake reached through the global Platform, so it has to be installed before the box is built
 * and removed afterwards. Text counts only while the box has focus, so the tests tap it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EventSystem.h"
#include "platform/FrameLoop.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/TextInput.h"
#include "platform/Utf8.h"
#include "tests/platform/PointerScene.h"

namespace quorvel {
namespace {

// A window as the text box sees it: whether text input is on, and a font 30 units a character.
struct TypingDisplay : Display {
    CanvasView view() const override { return {}; }
    void PollEvents(std::vector<InputEvent>&) override {}
    void Draw(const SceneObject&) override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    bool HasScreenKeyboard() const override { return true; }
    void StartTextInput(Vec2 boxMin, Vec2 boxMax) override {
        // The base call has to stay: the tests read textInputStarted(), which this override does
        // not set itself. The override only adds the rectangle and the count.
        Display::StartTextInput(boxMin, boxMax);
        box = {boxMin, boxMax};
        ++starts;
    }
    float TextWidth(const std::string& text, const std::string&, float) const override {
        // Width goes by grapheme, not by byte or code point, so an e with a combining mark is 30
        // wide, not 60, and "short" is 5 * 30 = 150.
        return 30.0f * static_cast<float>(Utf8::Graphemes(text).size());
    }
    std::pair<Vec2, Vec2> box;
    int starts = 0;
};

class TextInputTest : public ::testing::Test, public PointerScene {
  protected:
    void SetUp() override {
        Platform::Get().display = &display;
        SceneObject& boxObject = SceneObject::Create("box", *root);
        boxObject.transform.localPosition = {300, 300, 0};
        boxObject.transform.size = {400, 100};
        boxObject.AddComponent<Image>();
        box = &TextInput::AddTo(boxObject, 50);
        // The expected strings and widths below depend on this limit: sixteen typed letters are
        // cut to twelve, and a full box of plain letters is 12 * 30 = 360 wide.
        box->characterLimit = 12;
        // Gives a tap something other than the box to land on, which is a different case from a
        // tap on empty canvas.
        SceneObject& other = SceneObject::Create("other", *root);
        other.transform.localPosition = {300, 700, 0};
        other.transform.size = {200, 100};
        other.AddComponent<Image>();
        loop->eventSystem().onKey = [this](const std::string& k) { gameKeys.push_back(k); };
        Frame();
    }
    // Platform holds a pointer to this fixture's display, so it is reset before the fixture is
    // destroyed.
    void TearDown() override { Platform::Get() = Platform{}; }

    void Tap(Vec2 at) {
        Press(at);
        Release();
    }
    void TapBox() { Tap({300, 300}); }
    void Send(InputEvent::Kind kind, const std::string& text) {
        InputEvent e;
        e.kind = kind;
        // A key event carries its name in key; the text and composition events carry theirs in
        // text.
        if (kind == InputEvent::Kind::Key)
            e.key = text;
        else
            e.text = text;
        Frame({e});
    }
    void Type(const std::string& text) { Send(InputEvent::Kind::Text, text); }
    void Key(const std::string& key) { Send(InputEvent::Kind::Key, key); }

    TypingDisplay display;
    TextInput* box = nullptr;
    std::vector<std::string> gameKeys;
};

TEST_F(TextInputTest, ATapFocusesItAndTypedTextArrivesComposed) {
    Type("lost");
    EXPECT_EQ(box->text(), "") << "typing goes nowhere before a tap";
    TapBox();
    ASSERT_TRUE(box->focused());
    EXPECT_TRUE(display.textInputStarted());
    EXPECT_EQ(display.starts, 1);
    EXPECT_LT(display.box.first.x, display.box.second.x);
    EXPECT_TRUE(box->screenKeyboardShown()) << "a device without keys shows its own";

    // The key by itself must add nothing: after both events the box holds "Zo", not "ZZo".
    Key("Z");  // the window sends the key and the text it typed
    Type("Zo");
    Send(InputEvent::Kind::TextEditing, "\xC2\xA8");  // a dead key waits for its letter
    // The composition is kept apart from the text: text() stays at two characters while the label
    // shows three.
    EXPECT_EQ(box->text(), "Zo");
    EXPECT_EQ(box->textLabel->text, "Zo\xC2\xA8") << "the composition shows before it is typed";
    Key("Backspace");
    EXPECT_EQ(box->text(), "Zo") << "Backspace belongs to the input method while it composes";
    // Typed text ends the composition and takes its place, so the waiting mark does not stay in
    // front of the letter.
    Type("\xC3\xAB");  // ë
    EXPECT_EQ(box->composition(), "");
    EXPECT_EQ(box->text(), "Zo\xC3\xAB");
    EXPECT_TRUE(gameKeys.empty()) << "a focused box keeps the keys from the game";

    // One Backspace takes one character as the player sees it.
    Type("e\xCC\x88\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // e + combining diaeresis, thumbs + tone
    // The box now holds five graphemes: Z, o, ë, e with its mark, and the thumb with its tone. The
    // first Backspace removes both code points of the thumb, the second removes the e together
    // with its mark.
    Key("Backspace");
    EXPECT_EQ(box->text(),
              "Zo\xC3\xAB"
              "e\xCC\x88");
    Key("Backspace");
    EXPECT_EQ(box->text(), "Zo\xC3\xAB");
    Key("F3");
    // Comparing the whole list also shows that none of the Backspaces above leaked to the game.
    EXPECT_EQ(gameKeys, std::vector<std::string>{"F3"}) << "the developer's key still works";

    int submits = 0;
    box->onSubmit.Add([&] { ++submits; });
    Key("Return");
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(box->focused());
    EXPECT_FALSE(display.textInputStarted());
    EXPECT_FALSE(box->screenKeyboardShown());
    Key("Q");
    EXPECT_EQ(gameKeys.back(), "Q") << "once let go, keys type into the game again";
}

TEST_F(TextInputTest, LettingGoByTapElsewhereEscapeOrHiding) {
    const struct {
        const char* how;
        std::function<void()> letGo;
    } ways[] = {
        {"a tap elsewhere",
         [&] {
             Tap({300, 700});
         }},
        {"a tap on empty canvas",
         [&] {
             Tap({900, 1500});
         }},
        {"Escape", [&] { Key("Escape"); }},
        {"the box hidden", [&] { box->object().SetActive(false); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Makes the rows independent of their order, since the hiding row leaves the box inactive.
        box->object().SetActive(true);
        TapBox();
        ASSERT_TRUE(box->focused());
        // Leaves a composition open, so each way of letting go also has to discard unfinished
        // text.
        Send(InputEvent::Kind::TextEditing, "ka");
        way.letGo();
        EXPECT_FALSE(box->focused());
        EXPECT_EQ(TextInput::Focused(), nullptr);
        EXPECT_FALSE(display.textInputStarted());
        EXPECT_EQ(box->composition(), "") << "a dropped composition types nothing";
    }
    // The last row hid the box, so it is shown again before the next tap.
    box->object().SetActive(true);
    TapBox();
    Tap({300, 310});
    EXPECT_TRUE(box->focused()) << "a second tap on the box keeps it";
}

TEST_F(TextInputTest, OnlyCleanTextWithinTheLimitIsTaken) {
    TapBox();
    // In turn: sixteen letters are cut to the limit of twelve; newline, tab and delete are
    // dropped; the bytes FF and C3 each become one U+FFFD; a family of three joined by U+200D is
    // five code points but stays whole. The literal is split before "d" because a hex escape would
    // otherwise swallow that letter as another digit.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"abcdefghijklmnop", "abcdefghijkl"},
        {"a\nb\tc\x7F"
         "d",
         "abcd"},
        {"ok\xFF\xC3", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
    };
    for (const auto& c : cases) {
        // The limit counts what the box already holds, so each case starts from empty. Focus stays
        // from the tap above.
        box->SetText("");
        Type(c.typed);
        EXPECT_EQ(box->text(), c.kept) << c.typed;
    }
    box->SetText("");
    Type(std::string(11, 'x'));
    Type("y\xCC\x88z");  // the twelfth character takes its accent; the thirteenth is refused
    // Thirteen code points are kept under a limit of twelve, because the accent belongs to the y.
    EXPECT_EQ(box->text(), std::string(11, 'x') + "y\xCC\x88");
    std::string marks = "a";
    // Builds 201 bytes that form a single grapheme. The limit of twelve would let it through, so
    // this checks a separate bound, and that the cluster is refused whole rather than trimmed to
    // "a".
    for (int i = 0; i < 100; ++i) marks += "\xCC\x88";
    box->SetText("");
    Type(marks);
    EXPECT_EQ(box->text(), "") << "one character of a hundred accents is refused";
}

TEST_F(TextInputTest, TheTextKeepsToItsBoxWithTheCaretInSight) {
    ASSERT_TRUE(box->placeholderLabel);
    box->SetPlaceholder("PLAYER_12345");
    Frame();
    EXPECT_TRUE(box->placeholderLabel->object().activeSelf());
    const Transform& hint = box->placeholderLabel->transform();
    // Takes the middle of the viewport's left edge into world space and then into the
    // placeholder's own space; an x of 0 means the placeholder's origin lies on that edge.
    EXPECT_FLOAT_EQ(hint.WorldToLocal(box->viewport->transform.LocalToWorld(
                                          {-box->viewport->transform.size.x / 2, 0}))
                        .x,
                    0)
        << "the placeholder starts at the box's left edge, where typing starts";
    EXPECT_FALSE(box->caretShown());
    TapBox();
    Type("short");
    Frame();
    EXPECT_FALSE(box->placeholderLabel->object().activeSelf());
    const float room = box->viewport->transform.size.x;
    Transform& text = box->textLabel->transform();
    EXPECT_EQ(text.anchoredPosition().x, 0) << "a short text starts at the left";
    EXPECT_FLOAT_EQ(box->caret->transform().anchoredPosition().x, 150);

    Type("muchlongertext");  // 12 characters in all: 360 units in a box of less
    Frame();
    // Guards the checks below: in a viewport 360 or wider the text would fit and never need to
    // slide.
    ASSERT_GT(30.0f * 12, room);
    const float left = text.anchoredPosition().x;
    const float caretX = box->caret->transform().anchoredPosition().x;
    EXPECT_LT(left, 0) << "the text slides left";
    // Both positions shift together when the text slides, so their difference is the caret's
    // distance along the text: 12 * 30 = 360.
    EXPECT_FLOAT_EQ(caretX - left, 360) << "the caret follows the last character";
    EXPECT_GE(caretX, 0);
    EXPECT_LE(caretX + box->caret->transform().size.x, room + 0.01f) << "the caret stays inside";
    EXPECT_TRUE(box->viewport->clipRect()) << "what is outside is cut off";

    // The caret blinks while focused.
    bool on = false, off = false;
    // Each flag stays set once seen, so the check does not depend on where in the blink the loop
    // begins, only on both states turning up within 90 frames.
    for (int i = 0; i < 90; ++i) {
        Frame();
        (box->caret->enabled ? on : off) = true;
    }
    EXPECT_TRUE(on && off);
}

}  // namespace
}  // namespace quorvel
