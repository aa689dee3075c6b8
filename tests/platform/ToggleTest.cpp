#include <gtest/gtest.h>

#include <vector>

#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Toggle.h"
#include "tests/platform/PointerScene.h"

namespace quorvel {
namespace {

// A switch as the settings draw it: a track that takes taps, a knob, an icon and two captions.
class ToggleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneObject& track = SceneObject::Create("track", *scene.root);
        track.transform.localPosition = {300, 300, 0};
        track.transform.size = {180, 96};
        track.AddComponent<Image>();
        Button& button = track.AddComponent<Button>();
        SceneObject& knobObject = SceneObject::Create("knob", track);
        knobObject.transform.size = {84, 84};
        knob = &knobObject.AddComponent<Image>();
        knob->raycastTarget = false;
        icon = &SceneObject::Create("icon", *scene.root).AddComponent<Image>();
        onLabel = &SceneObject::Create("on", *scene.root).AddComponent<Label>();
        offLabel = &SceneObject::Create("off", *scene.root).AddComponent<Label>();
        toggle = &track.AddComponent<Toggle>();
        toggle->button = &button;
        toggle->knob = knob;
        toggle->icon = icon;
        toggle->onLabel = onLabel;
        toggle->offLabel = offLabel;
        toggle->onSprite = "on.svg";
        toggle->offSprite = "off.svg";
        toggle->onValueChanged.Add([this](bool on) { heard.push_back(on); });
        scene.Frame();
    }
    void Tap() {
        const Vec2 at = EventSystem::TapPoint(toggle->transform());
        scene.Frame({PointerScene::Event(InputEvent::Kind::PointerDown, at)});
        scene.Frame({PointerScene::Event(InputEvent::Kind::PointerUp, at)});
    }
    float KnobX() const { return knob->transform().localPosition.x; }

    PointerScene scene;
    Toggle* toggle = nullptr;
    Image* knob = nullptr;
    Image* icon = nullptr;
    Label* onLabel = nullptr;
    Label* offLabel = nullptr;
    std::vector<bool> heard;
};

TEST_F(ToggleTest, ATapFlipsItAndTellsOnceWhileSettingItQuietlyTellsNothing) {
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(KnobX(), -40);
    Tap();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(heard, std::vector<bool>{true});

    toggle->SetIsOn(false, false);
    toggle->SetIsOn(false);  // no change, nothing to tell
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard.size(), 1u);
    toggle->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST_F(ToggleTest, TheKnobGlidesInASixthOfASecondAndTheLookFollowsIt) {
    toggle->SetIsOn(true, false);
    scene.Frames(5);  // 5/60: 0.5 of the way
    EXPECT_NEAR(toggle->knobValue(), 0.5f, 1e-4);
    EXPECT_NEAR(KnobX(), 0, 1e-3);
    // Half-way the knob's colour is between red and green, and each caption shows at half of the
    // grey, alpha included; the icon keeps the off picture it had.
    const Color& red = toggle->offColor;
    const Color& green = toggle->onColor;
    const Color& grey = toggle->labelColor;
    EXPECT_TRUE(ColorsMatch(
        knob->color, {(red.r + green.r) / 2, (red.g + green.g) / 2, (red.b + green.b) / 2, 1}));
    EXPECT_TRUE(ColorsMatch(onLabel->color, {grey.r / 2, grey.g / 2, grey.b / 2, grey.a / 2}));
    EXPECT_TRUE(ColorsMatch(offLabel->color, onLabel->color));
    EXPECT_EQ(icon->sprite, "off.svg");

    scene.Frames(5);
    EXPECT_EQ(toggle->knobValue(), 1);
    EXPECT_EQ(KnobX(), 40);
    EXPECT_TRUE(ColorsMatch(knob->color, green));
    EXPECT_TRUE(ColorsMatch(onLabel->color, grey));
    EXPECT_TRUE(ColorsMatch(offLabel->color, Color::Clear()));
    EXPECT_EQ(icon->sprite, "on.svg");
    scene.Frames(30);  // and stays there
    EXPECT_EQ(KnobX(), 40);
}

TEST_F(ToggleTest, ASecondTapMidWayTurnsTheKnobBackWithoutAJump) {
    Tap();  // on: the frame of the release already moves it
    scene.Frames(2);
    const float turnedAt = toggle->knobValue();
    ASSERT_GT(turnedAt, 0);
    ASSERT_LT(turnedAt, 1);
    Tap();  // off again
    EXPECT_FALSE(toggle->isOn());
    // No jump to either end: it is within a frame's travel of where it turned, and heads back.
    const float step = Toggle::kTravelPerSecond / 60;
    const float back = toggle->knobValue();
    EXPECT_NEAR(back, turnedAt, step + 1e-4f);
    scene.Frame();
    EXPECT_NEAR(toggle->knobValue(), back - step, 1e-4f);
    scene.Frames(12);
    EXPECT_EQ(toggle->knobValue(), 0);
    EXPECT_TRUE(ColorsMatch(knob->color, toggle->offColor));
    EXPECT_EQ(icon->sprite, "off.svg");
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, SnapPutsTheKnobAtItsEndAtOnce) {
    toggle->SetIsOn(true, false);
    toggle->Snap();
    EXPECT_EQ(KnobX(), 40);
    EXPECT_EQ(icon->sprite, "on.svg");
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace quorvel
