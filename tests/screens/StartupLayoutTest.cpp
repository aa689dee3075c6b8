/*
 * Starts the game at four window shapes, portrait and landscape, and checks that what the player
 * reads or presses lies inside the canvas. One run goes through the splash, the privacy notice
 * that comes up with it and, once the notice is answered, the debug panel. Each measurement turns
 * an object's own rectangle into world coordinates and compares it with the canvas size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "play/Navigator.h"
#include "presentation/SceneRoot.h"
#include "screens/DebugPanel.h"
#include "screens/LoadingPanel.h"
#include "screens/PrivacyPolicyUpdateUI.h"
#include "tests/screens/StartupGame.h"

namespace quorvel {
namespace {

struct WindowShape {
    int width, height;
};

// The start-up screens at every window shape: whatever a player must read or press lies on the
// canvas.
class StartupLayoutTest : public StartupGame, public ::testing::WithParamInterface<WindowShape> {
  protected:
    // The corners are taken from the pivot: a pivot of 0.5 and a width of 200 give local x from
    // -100 to 100. Min and max are used because a mirrored or turned object can swap its corners.
    // Half a unit of slack absorbs rounding.
    void ExpectOnCanvas(const SceneObject& o) {
        const Transform& t = o.transform;
        Vec2 a = t.LocalToWorld({-t.pivot.x * t.size.x, -t.pivot.y * t.size.y});
        Vec2 b = t.LocalToWorld({(1 - t.pivot.x) * t.size.x, (1 - t.pivot.y) * t.size.y});
        const Vec2 canvas = app->scene().canvas->transform.size;
        EXPECT_GE(std::min(a.x, b.x), -0.5f) << o.name;
        EXPECT_LE(std::max(a.x, b.x), canvas.x + 0.5f) << o.name;
        EXPECT_GE(std::min(a.y, b.y), -0.5f) << o.name;
        EXPECT_LE(std::max(a.y, b.y), canvas.y + 0.5f) << o.name;
    }
    void ExpectPartsOnCanvas(const SceneObject& root) {
        for (Button* b : root.GetComponentsInChildren<Button>(false)) ExpectOnCanvas(b->object());
        for (Label* l : root.GetComponentsInChildren<Label>(false)) ExpectOnCanvas(l->object());
    }
};

TEST_P(StartupLayoutTest, SplashNoticeAndDebugPanelLieOnTheCanvas) {
    windowWidth = GetParam().width;
    windowHeight = GetParam().height;
    splash = true;
    StartOldPlayer({{"privacyPolicy", Notice()}});
    Seconds(0.5);
    LoadingPanel* loading = app->scene().splash;
    ASSERT_TRUE(Shown(loading));
    // The logos are images, which ExpectPartsOnCanvas does not visit, so they are measured one by
    // one.
    for (Image* logo : {loading->vantorCenterLogo, loading->corlithSmallLogo})
        ExpectOnCanvas(logo->object());
    ASSERT_TRUE(NoticeShown());
    Seconds(0.5);  // popped in
    ExpectPartsOnCanvas(notice().dialog()->object());
    Seconds(5);
    Tap(*notice().dialog()->_okayButton);
    c().navigator.Open(ScreenId::DebugTools);
    Frame();
    ExpectPartsOnCanvas(*SceneRoot::Get()->FindDeep("DebugPanel"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, StartupLayoutTest,
                         ::testing::Values(WindowShape{1080, 1920}, WindowShape{1080, 2340},
                                           WindowShape{1536, 2048}, WindowShape{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowShape>& info) {
                             // Gives names such as 1080x1920. GoogleTest wants letters, digits and
                             // underscores in a parameter name, so the separator must stay one of
                             // these.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace quorvel
