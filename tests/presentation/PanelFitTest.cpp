#include <gtest/gtest.h>

#include "presentation/PanelFit.h"

namespace quorvel {
namespace {

// A full-screen panel drawn for the 1920-unit canvas: a title 170 below the top edge, a button
// 350 above the bottom one, and a background that stretches with the panel.
struct Panel {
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
        title.transform.localPosition = {0, 960 - 170 - 50, 0};
        // Pinned to the top edge in the layout: measured from there.
        title.transform.anchor = {0.5f, 1};
        button.transform.size = {400, 100};
        button.transform.localPosition = {200, -960 + 350 + 50, 0};
    }
    float Top(const SceneObject& o) const {
        return o.transform.localPosition.y + o.transform.size.y * o.transform.localScale.y / 2;
    }
    float Bottom(const SceneObject& o) const {
        return o.transform.localPosition.y - o.transform.size.y * o.transform.localScale.y / 2;
    }
};

TEST(PanelFit, ShrinksTheContentIntoAShorterCanvasAndKeepsItsSizeInATallerOne) {
    struct Case {
        float height, extraBottom, scale;
    } cases[] = {
        {1920, 0, 1},
        {2340, 0, 1},
        {1440, 0, (1440 - 520) / 1400.0f},
        {1440, 100, (1440 - 620) / 1400.0f},  // the bottom bar rose for an unsafe strip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Panel p;
        p.root->transform.Resize({1080, c.height});  // the canvas was resized before the fit
        p.fit.Remember(*p.root);
        p.fit.Apply(0, c.extraBottom);
        EXPECT_NEAR(p.fit.scale(), c.scale, 1e-4);
        EXPECT_NEAR(p.title.transform.localScale.x, c.scale, 1e-4);
        const float half = c.height / 2;
        // The content stays centred between its distances from the edges.
        const float above = half - 170 - p.Top(p.title);
        const float below = p.Bottom(p.button) - (-half + 350 + c.extraBottom);
        EXPECT_NEAR(above, below, 1e-2);
        EXPECT_GE(above, -1e-2);
        EXPECT_NEAR(p.button.transform.localPosition.x, 200 * c.scale, 1e-2) << "shrinks sideways";
        EXPECT_FLOAT_EQ(p.background.transform.size.y, c.height) << "the background is left alone";
        EXPECT_FLOAT_EQ(p.background.transform.localScale.x, 1);
    }
}

TEST(PanelFit, FittingAgainAfterAResizeStartsFromTheLayout) {
    Panel fresh, refitted;
    fresh.fit.Remember(*fresh.root);
    refitted.fit.Remember(*refitted.root);
    refitted.fit.Apply();
    for (float h : {1440.0f, 2340.0f, 1440.0f}) {
        refitted.root->transform.Resize({1080, h});
        refitted.fit.Apply();
    }
    fresh.root->transform.Resize({1080, 1440});
    fresh.fit.Apply();
    EXPECT_FLOAT_EQ(refitted.title.transform.localPosition.y,
                    fresh.title.transform.localPosition.y);
    EXPECT_FLOAT_EQ(refitted.button.transform.localScale.x, fresh.button.transform.localScale.x);
}

}  // namespace
}  // namespace quorvel
