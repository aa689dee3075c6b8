/*
 * Opens the dialogs one after another at five window shapes and measures them. BoxOf turns an
 * object into its edges in world units, and ExpectFits holds the dialog against the canvas and its
 * buttons against the dialog. One game at level 15 serves the share, settings and consent dialogs,
 * and a second at level 7 the rating and review dialogs. The order matters, because a button
 * covered by another dialog would fail the reach check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engagement/RatingPanel.h"
#include "engagement/SettingsPanel.h"
#include "engagement/SharePanel.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/DesktopStoreReview.h"
#include "platform/services/TestConsentDialog.h"
#include "screens/MainMenuPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

struct Shape {
    int width, height;
};

// GoogleTest finds this by the namespace of Shape and prints a failing parameter as 1080x1920
// instead of raw bytes.
void PrintTo(const Shape& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}

// The settings, the prompts and the services' dialogs at every window shape: each dialog lies
// on the canvas, and every button of it within the dialog, where a finger reaches it.
class EngagementLayoutTest : public HudGame, public ::testing::WithParamInterface<Shape> {
  protected:
    struct Box {
        float left, bottom, right, top;
    };
    // Corners are measured from the pivot: a 200 by 100 object with its pivot in the middle runs
    // from (-100, -50) to (100, 50). The minimum and maximum keep the edges in order if a negative
    // scale flips them.
    static Box BoxOf(const SceneObject& o) {
        const Transform& t = o.transform;
        const Vec2 a = t.LocalToWorld({-t.pivot.x * t.size.x, -t.pivot.y * t.size.y});
        const Vec2 b = t.LocalToWorld({(1 - t.pivot.x) * t.size.x, (1 - t.pivot.y) * t.size.y});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    void ExpectFits(const SceneObject& dialog) {
        SCOPED_TRACE(dialog.name);
        const Box d = BoxOf(dialog);
        // The height is read because it changes with the window's shape, while the width is taken
        // as 1080 units throughout. The half unit of slack absorbs rounding.
        const float height = app->scene().canvas->transform.size.y;
        EXPECT_GE(d.left, -0.5f);
        EXPECT_LE(d.right, 1080.5f);
        EXPECT_GE(d.bottom, -0.5f);
        EXPECT_LE(d.top, height + 0.5f);
        for (Button* b : dialog.GetComponentsInChildren<Button>(false)) {
            const Box k = BoxOf(b->object());
            EXPECT_TRUE(k.left >= d.left - 0.5f && k.right <= d.right + 0.5f &&
                        k.bottom >= d.bottom - 0.5f && k.top <= d.top + 0.5f)
                << b->object().name << " sticks out";
            EXPECT_TRUE(app->loop().eventSystem().Reachable(*b)) << b->object().name;
        }
    }
    // The window size must be set before Start. If the game opens on the main menu, play is
    // pressed to reach the level.
    void StartAt(int level) {
        windowWidth = GetParam().width;
        windowHeight = GetParam().height;
        Start({{"level", level}});
        if (c().gameState == GameState::MainMenu) Tap(*app->scene().mainMenu->playButton);
        Seconds(1.5);
    }
};

TEST_P(EngagementLayoutTest, EveryDialogFitsTheCanvas) {
    StartAt(15);
    GameScene& s = app->scene();
    ASSERT_TRUE(Shown(&s.sharePrompt->object()));
    ExpectFits(*s.sharePrompt->panelImage);
    Tap(*s.sharePrompt->shareButton);
    ExpectFits(*s.shareSheet->sheet->Find("Card"));
    Seconds(0.5);
    Tap(*s.shareSheet->cancelButton);
    Tap(*s.sharePrompt->closeButton);

    Tap(*header().settingsButton);
    // The dialog needs this time to reach its place before it is measured.
    Seconds(0.8);
    ExpectFits(*s.settings->dialogBack);
    // The version line follows the last action closely: no empty band a button would fill.
    {
        const Box last = BoxOf(s.settings->listedButtons().back()->object());
        const Box version = BoxOf(*s.settings->dialogBack->Find("versionText"));
        // The gap must be above zero but under half a button: below a button 100 high, anything
        // from 50 up fails.
        EXPECT_GT(last.bottom, version.top);
        EXPECT_LT(last.bottom - version.top, (last.top - last.bottom) / 2);
    }
    Tap(*s.settings->privacyButton);
    ExpectFits(*s.consent->dialog->Find("Card"));
    Seconds(0.5);
    Tap(*s.consent->allowButton);
    Tap(*s.settings->closeButton);
    Seconds(0.8);

    StartAt(7);
    // Fetched anew, since the second Start replaces the game that s referred to.
    GameScene& again = app->scene();
    ASSERT_TRUE(Shown(&again.rating->object()));
    ExpectFits(*again.rating->panelImage);
    // Index 4 is the fifth star, the rating that leads on to the store's review dialog.
    Tap(*again.rating->starButtons[4]);
    Seconds(0.7);
    ASSERT_TRUE(again.storeReview->dialogOpen());
    ExpectFits(*again.storeReview->dialog->Find("Card"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, EngagementLayoutTest,
                         ::testing::Values(Shape{1080, 1920}, Shape{1080, 2340}, Shape{1536, 2048},
                                           Shape{1200, 1920}, Shape{1920, 1080}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so the sizes are joined by an x.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace quorvel
