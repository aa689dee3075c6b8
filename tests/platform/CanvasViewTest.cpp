/*
 * Pins how an output's pixel size becomes a canvas view and how points then cross between canvas
 * units and pixels. A view comes from CanvasView::Fit, which settles canvas height, scale and
 * margins; the mapping calls then work from that result alone. The canvas stays 1080 units wide,
 * while its height follows the output's shape between 1440 and 2520 units. Outside that range the
 * canvas is centred and the rest of the output becomes margin.
 */
#include <gtest/gtest.h>

#include "platform/Display.h"

namespace quorvel {
namespace {

// The size in pixels goes in; canvasHeight comes out in canvas units and the offsets in output
// pixels.
struct FitCase {
    int width, height;
    float canvasHeight, scale, offsetX, offsetY;
};

TEST(CanvasViewTest, TheCanvasTakesThePortraitShapeOfTheOutput) {
    // A square output would need a canvas only 1080 high, so the height is held at 1440 and the
    // scale comes from the height: 1000 / 1440 = 0.694. The canvas is then 750 pixels wide,
    // leaving 125 on each side.
    const float square = 1000 / 1440.0f;
    const FitCase cases[] = {
        {1080, 1920, 1920, 1.0f, 0, 0},  // 9:16, the shape the layouts are drawn for
        {540, 960, 1920, 0.5f, 0, 0},    // the desktop window at start
        {1080, 2340, 2340, 1.0f, 0, 0},  // a 19.5:9 phone fills its screen
        {1170, 2532, 2532 * 1080 / 1170.0f, 1170 / 1080.0f, 0, 0},
        {1536, 2048, 1440, 1536 / 1080.0f, 0, 0},  // a 3:4 tablet
        {1200, 1920, 1728, 1200 / 1080.0f, 0, 0},  // a 10:16 tablet
        // Wider than 3:4 (square, landscape): the tablet's shape, centred, margins beside it
        {1000, 1000, 1440, square, (1000 - 1080 * square) / 2, 0},
        {1920, 1080, 1440, 0.75f, (1920 - 1080 * 0.75f) / 2, 0},
        {1080, 3000, 2520, 1.0f, 0, 240},  // taller than the tallest phone: margins above and below
        {2160, 3840, 1920, 2.0f, 0, 0},    // a high-DPI output
        {0, 0, 1920, 0, 0, 0},             // minimised
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CanvasView v = CanvasView::Fit(c.width, c.height);
        EXPECT_NEAR(v.canvasHeight, c.canvasHeight, 1e-2);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_NEAR(v.offsetX, c.offsetX, 1e-3);
        EXPECT_NEAR(v.offsetY, c.offsetY, 1e-3);
        // The view keeps the size of the full output, margins included, not that of the fitted
        // canvas.
        EXPECT_EQ(v.pixelWidth, c.width);
        EXPECT_EQ(v.pixelHeight, c.height);
    }
}

struct MapCase {
    int width, height;
    Vec2 canvas, pixel;
};

// The y axis flips between the two spaces: at 540x960 the scale is 0.5, so canvas y 1800 lands at
// 960 - 1800 * 0.5 = 60 pixels from the top.
TEST(CanvasViewTest, MapsCanvasUnitsYUpToPixelsYDown) {
    const float s = 1000 / 1440.0f, ox = (1000 - 1080 * s) / 2;
    const MapCase cases[] = {
        {540, 960, {0, 0}, {0, 960}},        // canvas origin is the bottom-left corner
        {540, 960, {1080, 1920}, {540, 0}},  // top-right
        {540, 960, {540, 960}, {270, 480}},  // centre
        {540, 960, {100, 1800}, {50, 60}},
        {1080, 2340, {1080, 2340}, {1080, 0}},  // a tall canvas's top is the output's top
        {1000, 1000, {0, 0}, {ox, 1000}},
        {1000, 1000, {1080, 1440}, {ox + 1080 * s, 0}},
        {1000, 1000, {540, 720}, {500, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " canvas " << c.canvas.x
                                        << "," << c.canvas.y);
        CanvasView v = CanvasView::Fit(c.width, c.height);
        Vec2 p = v.CanvasToPixel(c.canvas);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(p.y, c.pixel.y, 1e-3);
        // The way back starts from the expected pixel rather than from p, so an error in one
        // direction cannot cancel out in the other.
        Vec2 back = v.PixelToCanvas(c.pixel);
        EXPECT_NEAR(back.x, c.canvas.x, 1e-2);
        EXPECT_NEAR(back.y, c.canvas.y, 1e-2);
    }
}

TEST(CanvasViewTest, TheWholeOutputInCanvasUnitsIncludesTheMargins) {
    // The scale is 0.75 here, so the full width is 1920 / 0.75 = 2560 units although the canvas
    // itself covers 1080 of them.
    Vec2 landscape = CanvasView::Fit(1920, 1080).OutputSizeInCanvasUnits();
    EXPECT_NEAR(landscape.x, 2560, 1e-2);
    EXPECT_NEAR(landscape.y, 1440, 1e-2);
    Vec2 phone = CanvasView::Fit(1080, 2340).OutputSizeInCanvasUnits();
    EXPECT_NEAR(phone.x, 1080, 1e-2);
    EXPECT_NEAR(phone.y, 2340, 1e-2);
}

TEST(CanvasViewTest, PixelsInTheLetterboxMapOutsideTheCanvas) {
    CanvasView v = CanvasView::Fit(1000, 1000);
    // Results are not clamped to the canvas. With a margin of 125 pixels, x = 5 gives (5 - 125) /
    // 0.694, about -173, and x = 995 gives about 1253.
    EXPECT_LT(v.PixelToCanvas({5, 500}).x, 0);
    EXPECT_GT(v.PixelToCanvas({995, 500}).x, CanvasView::kCanvasWidth);
}

TEST(CanvasViewTest, ZeroSizedOutputMapsWithoutDividingByZero) {
    // The scale of an empty output is 0, so the inverse mapping cannot simply divide by it. Only a
    // finite answer is required, not a particular point.
    CanvasView v = CanvasView::Fit(0, 0);
    Vec2 p = v.PixelToCanvas({10, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace quorvel
