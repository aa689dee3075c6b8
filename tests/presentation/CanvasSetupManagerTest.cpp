/*
 * Checks how the canvas panels are placed and scaled for different heights, insets and device
 * shapes. Each test builds a fresh Canvas, calls ApplyLayout and sometimes ResizeCanvas on its
 * manager, and reads the transforms back. The tests also cover what has to hold across repeated
 * layouts: nothing adds up, setup is reported once, and a lowered footer stays down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "presentation/CanvasSetupManager.h"

namespace quorvel {
namespace {

// A canvas with the bars and the puzzle at their designed places.
struct Canvas {
    // Members are initialised in the order they are declared, so the root must stay first: the
    // references below bind to children created under it.
    std::shared_ptr<SceneObject> root = SceneObject::CreateRoot("Canvas");
    SceneObject& header = SceneObject::Create("Header", *root);
    SceneObject& puzzle = SceneObject::Create("Puzzle", *root);
    SceneObject& footer = SceneObject::Create("Footer", *root);
    SceneObject& tabBar = SceneObject::Create("TabBar", *root);
    SceneObject& menu = SceneObject::Create("Menu", *root);
    SceneObject& hints = SceneObject::Create("Hints", *root);
    CanvasSetupManager& fit = root->AddComponent<CanvasSetupManager>();
    // Keeps -1 if the callback never runs, a value that none of the expected footer positions has.
    Vec3 reported{-1, -1, -1};
    Canvas() {
        root->transform.size = {1080, 1920};
        // Anchor y 1 is the top edge and 0 the bottom edge, so anchoredPosition counts from the
        // top for the header and puzzle and from the bottom for the footer and tab bar.
        header.transform.anchor = puzzle.transform.anchor = {0.5f, 1};
        footer.transform.anchor = tabBar.transform.anchor = {0.5f, 0};
        // The canvas is 1920 high around its centre, so 960 is its top edge. The stray x 5 and z 3
        // are there to show that the layout clears them.
        header.transform.localPosition = {5, 960, 3};
        footer.transform.localPosition = {0, -960, 0};
        fit.headerPanel = &header;
        fit.puzzlePanel = &puzzle;
        fit.footerPanel = &footer;
        fit.tabBarPanel = &tabBar;
        fit.mainMenuPanel = &menu;
        fit.hintPanel = &hints;
        // The callback holds this, so a Canvas has to be used where it was built; a copy would
        // still report to the original.
        fit.onSetupComplete = [this](Vec3 up) { reported = up; };
    }
};

TEST(CanvasSetupManager, FitsPhonesAndTabletsByTheUsableHeight) {
    struct Case {
        const char* what;
        // H is the canvas height, T the top inset and B the bottom one; the usable height is H - T
        // - B, so 2300 - 132 - 68 gives 2100.
        float H, T, B;
        bool tablet;
        // For the tall phone the rest is 2100 - 800 - 300 - 100 - 800 = 100, and half of it puts
        // puzzleY at -482. With no insets the spare height is only 20: the footer takes it all and
        // the puzzle stays at -300.
        float footerRise, puzzleY, puzzleScale;
    } cases[] = {
        // usable 2100 on a phone: the footer takes the capped 100, the puzzle moves down by half
        // of the rest and keeps its size
        {"tall phone", 2300, 132, 68, false, 68 + 100,
         -300 - 132 - 0.5f * (2100 - 800 - 300 - 100 - 800), 1},
        {"short phone", 1700, 132, 68, false, 68, -432, 0.5f},  // usable 1500: (1500-800-300)/800
        // a tablet fills its height with the puzzle panel down to just above its keys
        {"tall tablet", 2000, 0, 0, true, 0, -300, 1},  // min((2000-396-300)/1090, 1)
        {"3:4 tablet", 1440, 0, 0, true, 0, -300, (1440 - 396 - 300) / 1090.0f},
        {"no insets", 1920, 0, 0, false, 20, -300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        // ResizeCanvas is not called, so the root stays 1920 high and the edges stay at 960 and
        // -960 whatever H is.
        canvas.fit.ApplyLayout(c.H, c.T, c.B, c.tablet);
        EXPECT_FLOAT_EQ(canvas.footer.transform.localPosition.y, -960 + c.footerRise);
        EXPECT_FLOAT_EQ(canvas.tabBar.transform.localPosition.y, c.B);
        EXPECT_FLOAT_EQ(canvas.puzzle.transform.anchoredPosition().y, c.puzzleY);
        EXPECT_FLOAT_EQ(canvas.puzzle.transform.localScale.x, c.puzzleScale);
        EXPECT_FLOAT_EQ(canvas.header.transform.localPosition.y, 960 - c.T);
        EXPECT_FLOAT_EQ(canvas.header.transform.localPosition.x, 0) << "x and z are reset";
        EXPECT_FLOAT_EQ(canvas.menu.transform.localPosition.y, -c.T);
        // The hint row stands on the puzzle card: on a tablet it undoes the card's shrinking.
        EXPECT_FLOAT_EQ(canvas.hints.transform.localScale.x, c.tablet ? 1 / c.puzzleScale : 1);
        EXPECT_FLOAT_EQ(canvas.reported.y, canvas.footer.transform.anchoredPosition().y)
            << "the raised footer position is reported once placed";
    }
}

// Everything the fitting decides, to compare one layout with another.
std::vector<float> Snapshot(const Canvas& c) {
    std::vector<float> v;
    for (const SceneObject* o : {&c.header, &c.puzzle, &c.footer, &c.tabBar, &c.menu, &c.hints}) {
        const Transform& t = o->transform;
        // Local y depends on the height of the parent and anchored y on the distance from the
        // edge, so both are recorded.
        v.insert(v.end(), {t.localPosition.x, t.localPosition.y, t.localPosition.z,
                           t.anchoredPosition().y, t.localScale.x});
    }
    return v;
}

TEST(CanvasSetupManager, FittingAgainStartsFromTheLayoutSoNothingPilesUp) {
    struct Shape {
        float H, T, B;
        bool tablet;
    };
    // Each shape is followed by each shape, itself included, which makes nine pairs. A shape
    // repeated would reveal an offset that is added twice.
    const Shape shapes[] = {{1920, 0, 0, false}, {2340, 132, 68, false}, {1440, 0, 0, true}};
    for (const Shape& first : shapes) {
        for (const Shape& then : shapes) {
            SCOPED_TRACE(::testing::Message() << first.H << " then " << then.H);
            Canvas refitted;
            refitted.fit.ResizeCanvas(first.H);
            refitted.fit.ApplyLayout(first.H, first.T, first.B, first.tablet);
            refitted.fit.ResizeCanvas(then.H);
            refitted.fit.ApplyLayout(then.H, then.T, then.B, then.tablet);
            Canvas fresh;
            fresh.fit.ResizeCanvas(then.H);
            fresh.fit.ApplyLayout(then.H, then.T, then.B, then.tablet);
            // The floats are compared exactly, so a refit has to arrive at the very same values as
            // a first fit.
            EXPECT_EQ(Snapshot(refitted), Snapshot(fresh));
        }
    }
}

TEST(CanvasSetupManager, ResizingTheCanvasKeepsThePanelsOnTheirEdges) {
    Canvas c;
    c.fit.ApplyLayout(1920, 0, 0, false);
    c.fit.ResizeCanvas(2340);
    EXPECT_FLOAT_EQ(c.root->transform.size.y, 2340);
    // Half of 2340 is 1170. The resize alone moves the panels, and the footer keeps the 20 it was
    // raised by before.
    EXPECT_FLOAT_EQ(c.header.transform.localPosition.y, 1170) << "still at the top edge";
    EXPECT_FLOAT_EQ(c.footer.transform.localPosition.y, -1170 + 20) << "still on the bottom edge";
}

TEST(CanvasSetupManager, EveryFittingIsAnnouncedButTheSetupOnlyOnce) {
    Canvas c;
    int setups = 0, changes = 0;
    // This assignment replaces the callback installed by the constructor, so reported is not
    // updated in this test.
    c.fit.onSetupComplete = [&](Vec3) { ++setups; };
    c.fit.onCanvasChanged.Add([&] { ++changes; });
    c.fit.ApplyLayout(1920, 0, 0, false);
    c.fit.ApplyLayout(1440, 0, 0, true);
    EXPECT_EQ(setups, 1) << "the puzzle's entry starts once";
    EXPECT_EQ(changes, 2);
}

TEST(CanvasSetupManager, AFooterDroppedForAMenuStaysDownWhenTheCanvasChanges) {
    Canvas c;
    c.fit.ApplyLayout(2340, 0, 0, false);  // a tall phone raises it by the capped 100
    const float raised = c.footer.transform.anchoredPosition().y;
    ASSERT_FLOAT_EQ(raised, 100);
    // The footer is now away from its raised position of 100, and the next layout must leave it
    // there.
    c.footer.transform.SetAnchoredPosition({0, -1000});  // dropped, as on the main menu
    c.fit.ApplyLayout(1920, 0, 0, false);
    EXPECT_FLOAT_EQ(c.footer.transform.anchoredPosition().y, -1000);
    // The new target is still worked out while the footer is down: 1920 - 800 - 300 - 800 = 20.
    EXPECT_FLOAT_EQ(c.fit.footerPanelUpPosition().y, 20) << "where it rises to next";

    // Back at the raised position, the footer takes part in the next layout again and goes from 20
    // to 100.
    c.footer.transform.SetAnchoredPosition(c.fit.footerPanelUpPosition());  // raised again
    c.fit.ApplyLayout(2340, 0, 0, false);
    EXPECT_FLOAT_EQ(c.footer.transform.anchoredPosition().y, raised) << "a raised footer follows";
}

}  // namespace
}  // namespace quorvel
