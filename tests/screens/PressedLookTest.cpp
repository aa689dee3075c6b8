#include <gtest/gtest.h>

#include <string>

#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/TextInput.h"
#include "play/KeyboardObject.h"
#include "presentation/ButtonBehaviour.h"
#include "presentation/SceneRoot.h"
#include "presentation/TutorialDismissOnClick.h"
#include "screens/LevelPackPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

using PressedLookTest = HudGame;

// Every button of the screens sinks while a finger holds it, from the layouts or built in code
// (the level select's pack circles); the keyboard's keys have their own pressed look (the
// lifted preview) and stay as they are.
TEST_F(PressedLookTest, EveryLayoutButtonHasThePressedLookAndTheKeysKeepTheirOwn) {
    Start({{"level", 2}});
    const KeyboardObject& keyboard = *app->scene().keyboard;
    int buttons = 0;
    for (Button* b : SceneRoot::Get()->GetComponentsInChildren<Button>(true)) {
        bool key = false;
        for (const SceneObject* o = &b->object(); o; o = o->parent())
            key = key || o == &keyboard.object();
        auto* look = b->object().GetComponent<ButtonBehaviour>();
        // A tutorial overlay dismissed by a tap anywhere is no button to look pressed.
        if (b->object().GetComponent<TutorialDismissOnClick>()) continue;
        // A text box takes the keyboard when tapped; it does not press like a button.
        if (b->object().GetComponent<TextInput>()) continue;
        if (key) {
            EXPECT_EQ(look, nullptr) << b->object().name;
            continue;
        }
        ++buttons;
        ASSERT_NE(look, nullptr) << b->object().name << " has no pressed look";
        EXPECT_GT(look->downStateYOffest, 0) << b->object().name;
    }
    EXPECT_GT(buttons, 20);

    // Held, the home button's icon sits lower; lifted, it is back and the tap went through.
    Seconds(1.5);
    Button& home = *header().homeButton;
    SceneObject* icon = home.object().child(0);
    ASSERT_NE(icon, nullptr);
    const float rest = icon->transform.localPosition.y;
    InputEvent down;
    down.kind = InputEvent::Kind::PointerDown;
    down.pointerId = 1;
    down.inCanvasUnits = true;
    down.position = EventSystem::TapPoint(home.transform());
    Frame({down});
    EXPECT_EQ(icon->transform.localPosition.y, rest - ButtonBehaviour::kDefaultOffset);
    InputEvent up = down;
    up.kind = InputEvent::Kind::PointerUp;
    Frame({up});
    EXPECT_EQ(icon->transform.localPosition.y, rest);
    EXPECT_NE(c().gameState, GameState::Game) << "home took the tap";
}

// The level select's list reuses its pack views as it scrolls: a view shown afresh while a finger
// still holds one of its circles puts the circle's content where it belongs, and the lifted
// finger does not move it again.
TEST_F(PressedLookTest, APackCircleReboundWhileHeldKeepsItsContentInPlace) {
    Start({{"level", 2}});
    LevelPackPanel* pack = SceneRoot::Get()->GetComponentInChildren<LevelPackPanel>(true);
    ASSERT_NE(pack, nullptr);
    LevelPackCircle& circle = pack->levelPackCircles[0];
    auto* look = circle.root->GetComponent<ButtonBehaviour>();
    ASSERT_NE(look, nullptr);
    auto textY = [&] { return circle.levelText->transform().localPosition.y; };
    circle.SetupUI(Color::Black(), 5, false, false, false, c());
    const float shown = textY();
    look->OnPressDown();
    EXPECT_EQ(textY(), shown - ButtonBehaviour::kDefaultOffset);
    circle.SetupUI(Color::Black(), 5, false, false, false, c());
    EXPECT_EQ(textY(), shown);
    look->OnPressUp();
    EXPECT_EQ(textY(), shown) << "lifted twice";
}

}  // namespace
}  // namespace quorvel
