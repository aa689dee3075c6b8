/*
 * Checks that a button's content sinks while it is pressed and returns exactly to its place, then
 * that a singleton lookup follows instances as they come and go. The fixture calls the press and
 * release methods directly on a small tree of transforms and compares local y values. The binding
 * test takes the longer way, sending pointer events through an EventSystem to the button. The
 * singleton test registers its own scene root before the first lookup.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/SceneObject.h"
#include "presentation/ButtonBehaviour.h"
#include "presentation/SceneRoot.h"
#include "presentation/Singleton.h"

namespace quorvel {
namespace {

// A button with a label and an icon, the icon holding a badge.
class ButtonBehaviourTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = SceneObject::CreateRoot("Root");
        buttonObject = &SceneObject::Create("PlayButton", *root);
        buttonObject->transform.localPosition = {0, 500, 0};
        button = &buttonObject->AddComponent<Button>();
        pressLook = &buttonObject->AddComponent<ButtonBehaviour>();
        pressLook->downStateYOffest = 8;
        label = &SceneObject::Create("Label", *buttonObject).transform;
        icon = &SceneObject::Create("Icon", *buttonObject).transform;
        // The icon starts away from zero so that a release which merely reset y to 0, instead of
        // undoing the offset, would fail.
        icon->localPosition = {40, 10, 0};
        badge = &SceneObject::Create("Badge", icon->object()).transform;
        badge->object().SetActive(false);  // hidden content keeps its place too
    }

    // Expects the y values that SetUp left behind; the label and the badge were given no position
    // and rest at 0.
    void ExpectRest() {
        EXPECT_EQ(buttonObject->transform.localPosition.y, 500) << "the button itself stays";
        EXPECT_EQ(label->localPosition.y, 0);
        EXPECT_EQ(icon->localPosition.y, 10);
        EXPECT_EQ(badge->localPosition.y, 0);
    }

    // Holds the tree that the raw pointers below point into, so they are valid only while it
    // lives.
    std::shared_ptr<SceneObject> root;
    SceneObject* buttonObject = nullptr;
    Button* button = nullptr;
    ButtonBehaviour* pressLook = nullptr;
    Transform* label = nullptr;
    Transform* icon = nullptr;
    Transform* badge = nullptr;
};

TEST_F(ButtonBehaviourTest, PressingMovesEverythingBelowTheButtonDownOnceUntilReleased) {
    pressLook->OnPressDown();
    pressLook->OnPressDown();  // a second press without a release changes nothing
    EXPECT_TRUE(pressLook->isPressedDown);
    EXPECT_EQ(buttonObject->transform.localPosition.y, 500);
    // The offset of 8 is subtracted from each own y: 0 becomes -8 for the label and 10 becomes 2
    // for the icon. The badge also rides on the icon, so it sinks by 16 in all.
    EXPECT_EQ(label->localPosition.y, -8);
    EXPECT_EQ(icon->localPosition.y, 2);
    EXPECT_EQ(badge->localPosition.y, -8) << "each transform in its own local y";

    pressLook->OnPressUp();
    // A second release must not add the offset again, which would leave the label at 8.
    pressLook->OnPressUp();
    EXPECT_FALSE(pressLook->isPressedDown);
    ExpectRest();
}

TEST_F(ButtonBehaviourTest, ADisabledButtonDoesNotPressDown) {
    button->interactable = false;
    pressLook->OnPressDown();
    EXPECT_FALSE(pressLook->isPressedDown);
    ExpectRest();
    // The press was refused, so the release has nothing to undo and must not lift the content
    // above its place.
    pressLook->OnPressUp();
    ExpectRest();
}

TEST_F(ButtonBehaviourTest, ContentComesBackUpEvenIfTheButtonWasDisabledWhileHeld) {
    pressLook->OnPressDown();
    button->interactable = false;  // e.g. its handler spent the last use
    // Release has to undo the 8 that was applied at the press. Using the new 20 would leave the
    // label at 12.
    pressLook->downStateYOffest = 20;
    pressLook->OnPressUp();
    ExpectRest();
}

TEST_F(ButtonBehaviourTest, ContentDestroyedWhileHeldIsSkippedOnRelease) {
    pressLook->OnPressDown();
    // The icon was moved by the press but is gone at the release, which must still go on to raise
    // the label.
    icon->object().Destroy();
    pressLook->OnPressUp();
    EXPECT_EQ(label->localPosition.y, 0);
}

// Bound to the button's pointer events: a finger held on it keeps the content down, and it comes
// back up when the finger lifts, even off the button (no click then).
TEST(ButtonBehaviourBinding, PointerDownSinksTheContentAndAnyReleaseBringsItBack) {
    auto root = SceneObject::CreateRoot("Root");
    SceneObject& o = SceneObject::Create("Button", *root);
    o.transform.localPosition = {540, 960, 0};
    // With this size, a pointer at (540, 960) hits the button and one at (100, 200) is well clear
    // of it.
    o.transform.size = {200, 100};
    o.AddComponent<Image>();
    Button& button = o.AddComponent<Button>();
    Transform& text = SceneObject::Create("Text", o).transform;
    ButtonBehaviour& look = ButtonBehaviour::AddTo(button);
    EXPECT_EQ(look.downStateYOffest, ButtonBehaviour::kDefaultOffset);
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    EventSystem events(*root);
    auto send = [&](InputEvent::Kind kind, Vec2 at) {
        InputEvent e;
        e.kind = kind;
        // The same id on each event makes down, move and up belong to one finger.
        e.pointerId = 1;
        e.position = at;
        e.inCanvasUnits = true;
        events.Dispatch(e, CanvasView{});
    };
    send(InputEvent::Kind::PointerDown, {540, 960});
    EXPECT_EQ(text.localPosition.y, -ButtonBehaviour::kDefaultOffset);
    send(InputEvent::Kind::PointerUp, {540, 960});
    EXPECT_EQ(text.localPosition.y, 0);
    EXPECT_EQ(clicks, 1);

    send(InputEvent::Kind::PointerDown, {540, 960});
    send(InputEvent::Kind::PointerMove, {100, 200});
    EXPECT_EQ(text.localPosition.y, -ButtonBehaviour::kDefaultOffset) << "still held";
    send(InputEvent::Kind::PointerUp, {100, 200});
    EXPECT_EQ(text.localPosition.y, 0);
    // Still 1 from the first tap: the release off the button raised the text but did not click.
    EXPECT_EQ(clicks, 1);
}

// A bare component that passes itself to the Singleton base, so that i() is typed as Splash.
class Splash : public Component, public Singleton<Splash> {};

TEST(SingletonTest, RemembersTheNewestInstanceAndFindsAnotherWhenItIsGone) {
    auto root = SceneObject::CreateRoot("Root");
    SceneRoot::Set(*root);
    EXPECT_EQ(Splash::i(), nullptr);

    SceneObject& hidden = SceneObject::Create("HiddenSplash", *root);
    hidden.SetActive(false);
    Splash& first = hidden.AddComponent<Splash>();
    EXPECT_EQ(Splash::i(), &first);
    SceneObject& other = SceneObject::Create("Splash", *root);
    Splash& second = other.AddComponent<Splash>();
    EXPECT_EQ(Splash::i(), &second) << "a new instance becomes the remembered one";

    other.Destroy();
    // The remembered instance is destroyed and the one left sits on an inactive object, so a
    // search limited to active objects would come back with null.
    EXPECT_EQ(Splash::i(), &first) << "found again, hidden objects included";
    // The answer has to stay the same once the destroyed object has been purged from the tree.
    root->PurgeDestroyed();
    EXPECT_EQ(Splash::i(), &first);

    hidden.Destroy();
    EXPECT_EQ(Splash::i(), nullptr);
}

}  // namespace
}  // namespace quorvel
