/*
 * Checks how PanelFit places content between a top and a bottom bar as the canvas height changes.
 * A Panel's root is resized, the fit remembers the layout, and Apply takes the two bar heights.
 * Content that fits keeps its size and at most shifts, taller content is scaled down, and the
 * stretched background only follows the root. Heights are measured from the panel's middle, with y
 * pointing up.
 */
#include <gtest/gtest.h>

#include "presentation/PanelFit.h"

namespace quorvel {
namespace {

// A full-screen panel drawn for the 1920-unit canvas: a title pinned 170 below the top edge, a
// button 350 above the bottom one, and a background that stretches with the panel.
struct Panel {
    // Members are initialised in declaration order, so the root must stay above the references
    // created under it.
    std::shared_ptr<SceneObject> root = SceneObject::CreateRoot("Panel");
    SceneObject& background = SceneObject::Create("Background", *root);
    SceneObject& title = SceneObject::Create("Title", *root);
    SceneObject& button = SceneObject::Create("Button", *root);
    PanelFit fit;
    Panel() {
        root->transform.size = {1080, 1920};
        background.transform.size = {1080, 1920};
        background.transform.stretch = true;
        title.transform.size = {1000, 100};
        title.transform.anchor = {0.5f, 1};  // measured from the top edge in the layout
        title.transform.localPosition = {0, 960 - 170 - 50, 0};
        button.transform.size = {400, 100};
        button.transform.localPosition = {200, -960 + 350 + 50, 0};
    }
    // Resized as the canvas is, before the fit.
    void FitTo(float height, float top, float bottom) {
        root->transform.Resize({1080, height});
        fit.Remember(*root);
        fit.Apply(top, bottom);
    }
    // With localPosition at the part's centre, half the scaled height leads to its edge: the
    // title's top is 740 + 50 = 790.
    float Top(const SceneObject& o) const {
        return o.transform.localPosition.y + o.transform.size.y * o.transform.localScale.y / 2;
    }
    float Bottom(const SceneObject& o) const {
        return o.transform.localPosition.y - o.transform.size.y * o.transform.localScale.y / 2;
    }
};

TEST(PanelFit, ContentThatFitsStaysAsDrawnAndMovesOnlyToClearABar) {
    struct Case {
        const char* what;
        float height, top, bottom;
        float titleTop;  // from the panel's middle
    } cases[] = {
        {"the phone it was drawn for", 1920, 170, 190, 790},
        {"a taller phone: centred as drawn", 2340, 170, 190, 790},
        {"a header lowered for a notch", 1920, 170 + 132, 190, 960 - 302},
    };
    // With the 302 header the room is 1920 - 302 - 190 = 1428, still more than the 1400 of
    // content, so all parts slide down 132 at scale 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel p;
        p.FitTo(c.height, c.top, c.bottom);
        EXPECT_FLOAT_EQ(p.fit.scale(), 1);
        EXPECT_NEAR(p.Top(p.title), c.titleTop, 1e-3);
        EXPECT_NEAR(p.Top(p.title) - p.Top(p.button), 790 - (-960 + 450), 1e-3)
            << "the parts keep their distances";
        EXPECT_FLOAT_EQ(p.button.transform.localPosition.x, 200);
    }
}

TEST(PanelFit, ContentTallerThanTheRoomShrinksIntoItsMiddle) {
    Panel p;
    p.FitTo(1440, 170, 190 + 100);  // a tablet, the tab bar raised for a home indicator
    // Room is 980 and content 1400, so the scale is 0.7. The middle moves from 90 to 60, which
    // puts the title's centre at 60 + 0.7 * 650 = 515 and its top at 550.
    const float room = 1440 - 170 - 290, content = 790 - (-960 + 350);
    EXPECT_NEAR(p.fit.scale(), room / content, 1e-4);
    EXPECT_NEAR(p.title.transform.localScale.x, room / content, 1e-4);
    EXPECT_NEAR(p.Top(p.title), 720 - 170, 1e-2);
    EXPECT_NEAR(p.Bottom(p.button), -720 + 290, 1e-2);
    EXPECT_NEAR(p.button.transform.localPosition.x, 200 * room / content, 1e-2) << "sideways too";
    EXPECT_FLOAT_EQ(p.background.transform.size.y, 1440) << "the background is left alone";
    EXPECT_FLOAT_EQ(p.background.transform.localScale.x, 1);
}

TEST(PanelFit, FittingAgainAfterAResizeStartsFromTheLayout) {
    Panel fresh, refitted;
    refitted.FitTo(1920, 170, 190);
    // Remember ran once, in FitTo. If each Apply built on the last, the second 1440 would give 0.7
    // * 0.7 = 0.49 instead of 0.7.
    for (float h : {1440.0f, 2340.0f, 1440.0f}) {
        refitted.root->transform.Resize({1080, h});
        refitted.fit.Apply(170, 190);
    }
    fresh.FitTo(1440, 170, 190);
    EXPECT_FLOAT_EQ(refitted.title.transform.localPosition.y,
                    fresh.title.transform.localPosition.y);
    EXPECT_FLOAT_EQ(refitted.button.transform.localScale.x, fresh.button.transform.localScale.x);
}

}  // namespace
}  // namespace quorvel
