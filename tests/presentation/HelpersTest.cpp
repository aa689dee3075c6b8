/*
 * Checks the screen helpers against a fake display, and the small update functions against a real
 * scene object. The fixture puts the fake into the shared Platform, and the helpers read the
 * window shape and insets from there. A test therefore sets the screen first and calls the helper
 * afterwards. The last test needs no display and uses no fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "presentation/Helpers.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {
namespace {

// A screen of a given pixel size and unsafe strips; draws nothing.
class FakeDisplay : public Display {
  public:
    CanvasView view() const override { return canvasView; }
    SafeArea safeArea() const override { return insets; }
    void PollEvents(std::vector<InputEvent>&) override {}
    void Draw(const SceneObject&) override {}
    bool SaveScreenshot(const std::string&) override { return false; }

    // Tests write these two fields directly, and the next call through the Display interface
    // returns the new values.
    CanvasView canvasView;
    SafeArea insets;
};

class HelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = Platform::Get().display;
        Platform::Get().display = &display;
    }
    // The fake is a member of the fixture, so the shared pointer has to leave it before the
    // fixture is destroyed.
    void TearDown() override { Platform::Get().display = saved; }
    void Screen(int width, int height) { display.canvasView = CanvasView::Fit(width, height); }

    FakeDisplay display;
    Display* saved = nullptr;
};

TEST_F(HelpersTest, SafeAreasAreTheScreensUnsafeStripsInPixels) {
    Screen(1170, 2532);
    // The top strip comes first and the bottom one second, and the helpers return them without
    // scaling.
    display.insets = {141, 102};
    EXPECT_EQ(Helpers::GetTopSafeArea(), 141);
    EXPECT_EQ(Helpers::GetBottomSafeArea(), 102);
}

TEST_F(HelpersTest, ATabletHasItsShorterSideAtLeast062OfTheLonger) {
    struct Case {
        int width, height;
        bool tablet;
    };
    // The limit of 0.62 is inclusive: 1240 / 2000 passes while 1190 / 1920 does not. A window of 0
    // by 0 has no ratio at all and has to count as a phone.
    const Case cases[] = {
        {1200, 1920, true},   // 0.625
        {1080, 1920, false},  // 0.5625
        {1920, 1200, true},   // landscape: height over width
        {1536, 2048, true},   // 0.75
        {1000, 1000, true},   // square
        {1920, 1080, true},   // a landscape window shows the canvas at a tablet's 3:4
        {1080, 2340, false},  // a tall phone
        {1190, 1920, false},  // 0.6198, just under
        {1240, 2000, true},   // exactly 0.62
        {0, 0, false},        // a window not yet sized
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        Screen(c.width, c.height);
        EXPECT_EQ(Helpers::IsTablet(), c.tablet);
    }
}

TEST_F(HelpersTest, TheCanvasIsAsTallAsTheWindowsPortraitShapeGives) {
    const struct {
        int width, height;
        // The canvas is 1080 wide, so its height is 1080 times the window's height over its width:
        // 1536 by 2048 gives 1440. The landscape window gives 1440 as well, from the 3:4 shape.
        float canvasHeight;
    } cases[] = {{1080, 1920, 1920}, {1080, 2340, 2340}, {1536, 2048, 1440}, {1920, 1080, 1440}};
    for (const auto& c : cases) {
        Screen(c.width, c.height);
        EXPECT_FLOAT_EQ(Helpers::CanvasHeight(), c.canvasHeight) << c.width << "x" << c.height;
    }
}

TEST_F(HelpersTest, WithoutADisplayThereAreNoInsetsOnAPhoneShapedCanvas) {
    // TearDown restores the saved pointer afterwards, so the null lasts for this test only.
    Platform::Get().display = nullptr;
    EXPECT_EQ(Helpers::GetTopSafeArea(), 0);
    EXPECT_EQ(Helpers::GetBottomSafeArea(), 0);
    EXPECT_FALSE(Helpers::IsTablet());
    EXPECT_EQ(Helpers::CanvasHeight(), 1920);
}

TEST(UpdateExtensionTest, WritesOnlyWhatChanged) {
    auto root = SceneObject::CreateRoot("Root");
    SceneObject& panel = SceneObject::Create("Panel", *root);
    SceneObject& badge = SceneObject::Create("Badge", panel);

    // Visibility is the object's own flag, whatever its parent shows.
    panel.SetActive(false);
    // The badge is already invisible through its panel. Comparing with activeInHierarchy would
    // skip this write and leave the badge's own flag on.
    UpdateActive(badge, false);
    EXPECT_FALSE(badge.activeSelf()) << "hidden by its parent is not the same as hidden";
    UpdateActive(badge, true);
    EXPECT_TRUE(badge.activeSelf());
    // The badge's own flag is on again, but the panel is still off, so it stays invisible.
    EXPECT_FALSE(badge.activeInHierarchy());

    Label& label = badge.AddComponent<Label>();
    label.text = "12 🪙";
    // Passing the same text must leave the label as it is; the call after it shows that a
    // different text gets through.
    UpdateText(label, "12 🪙");
    EXPECT_EQ(label.text, "12 🪙");
    UpdateText(label, "13 🪙");
    EXPECT_EQ(label.text, "13 🪙");
}

}  // namespace
}  // namespace quorvel
