/*
 * Checks how the footer slides between its raised place at y 24 and its dropped place at y -1000
 * as the game state changes. No frame loop runs here: a test writes gameState straight into a bare
 * controller, calls Update itself and reads the anchored y back. Time::deltaTime is fixed once in
 * SetUp, so a step is at most 3000 / 60 = 50 units. The position carries over, so a case starts
 * where the one before it ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "play/FooterPanel.h"
#include "play/GameController.h"
#include "play/KeyboardObject.h"

namespace quorvel {
namespace {

// The footer on its own, stepped one 60th of a second at a time.
class FooterPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        // Set by hand because no loop ticks here; the 50 units a frame in the tests follow from
        // it.
        Time::deltaTime = 1 / 60.f;
        root = SceneObject::CreateRoot("Canvas");
        root->transform.size = {1080, 1920};
        controller = &SceneObject::Create("Managers", *root).AddComponent<GameController>();
        SceneObject& footerObject = SceneObject::Create("FooterPanel", *root);
        footerObject.transform.anchor = {0.5f, 0};
        footerObject.transform.pivot = {0.5f, 0};
        footerObject.transform.size = {1080, 500};
        footerObject.transform.SetAnchoredPosition({0, 24});
        keyboard = &SceneObject::Create("Keyboard", footerObject).AddComponent<KeyboardObject>();
        footer = &footerObject.AddComponent<FooterPanel>();
        footer->gameController = controller;
        footer->keyboard = keyboard;
        footer->footerPanelUpPosition = {0, 24};
        keyboard->setupIsComplete = true;
    }
    void TearDown() override {
        root->Destroy();
        Time::Reset();
    }
    float Y() const { return footer->transform().anchoredPosition().y; }

    std::shared_ptr<SceneObject> root;
    GameController* controller = nullptr;
    KeyboardObject* keyboard = nullptr;
    FooterPanel* footer = nullptr;
};

TEST_F(FooterPanelTest, DropsAndRisesAtMost3000UnitsASecondWithoutOvershooting) {
    struct Case {
        GameState state;
        float to;
    } cases[] = {{GameState::MainMenu, -1000},
                 {GameState::Game, 24},
                 {GameState::LevelSelect, -1000},
                 {GameState::Hint, 24},
                 {GameState::LevelComplete, -1000}};
    // The states alternate between dropped and raised, so each case has the full 1024 units to
    // travel.
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.state));
        controller->gameState = k.state;
        const float from = Y();
        // 1024 units at 50 a frame: 21 frames, the last a short step onto the place.
        const int frames = static_cast<int>(std::ceil(std::fabs(k.to - from) / (3000 / 60.f)));
        for (int i = 0; i < frames; ++i) {
            const float before = Y();
            footer->Update();
            EXPECT_LE(std::fabs(Y() - before), 50.001f);
            EXPECT_GE(Y(), -1000.0f);
            EXPECT_LE(Y(), 24.0f);
        }
        EXPECT_EQ(Y(), k.to) << "there after distance / 3000 seconds";
        footer->Update();
        EXPECT_EQ(Y(), k.to);
    }
}

TEST_F(FooterPanelTest, StaysPutWhilePayingOutLoadingOrBeforeTheCanvasIsFitted) {
    controller->gameState = GameState::MainMenu;
    for (int i = 0; i < 5; ++i) footer->Update();
    const float halfway = Y();
    // Five steps of at most 50 units leave the footer no lower than -226, between its two places,
    // so a wrong move either way would show below.
    ASSERT_LT(halfway, 24.0f);
    for (GameState s : {GameState::LevelTransition, GameState::LoadLevel}) {
        controller->gameState = s;
        footer->Update();
        EXPECT_EQ(Y(), halfway);
    }
    // Game would normally raise the footer, so standing still here is due to this flag alone.
    keyboard->setupIsComplete = false;
    controller->gameState = GameState::Game;
    footer->Update();
    EXPECT_EQ(Y(), halfway);
}

}  // namespace
}  // namespace quorvel
