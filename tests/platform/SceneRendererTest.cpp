/*
 * Draws small scenes into offscreen displays, reads the pixels back and compares them with
 * positions and colours worked out by hand, along with the renderer's counts of draw calls and
 * rasterised textures. Fixture tests add boxes and labels under a root, draw, and then probe
 * single pixels or measure the bounds of all matching ones. Canvas units have y pointing up and
 * pixels have y pointing down, so most checks convert between the two at half scale. The tests at
 * the end build their own displays to compare two ways of drawing, other window shapes and saved
 * screenshots. The assets folder, the random source and log quietness are process-wide settings
 * that the tests switch as they go.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/ClipRect.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlDisplay.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Pure primaries keep the checks simple: each differs from the others by 255 in two channels, far
// beyond the tolerances used here.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// A channel may be off by 2 at most. Alpha is not looked at, so a drawn pixel that happens to
// match the backdrop's colour counts as nothing drawn.
bool IsBackdrop(SDL_Color c) {
    auto b = SceneRenderer::kBackdrop;
    return std::abs(c.r - b.r) < 3 && std::abs(c.g - b.g) < 3 && std::abs(c.b - b.b) < 3;
}

// The tolerance is inclusive and applies to each channel on its own: with the default of 12, a red
// of 243 still passes for 255 and 242 does not. Alpha is ignored.
bool Near(SDL_Color c, int r, int g, int b, int tolerance = 12) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

// Counts lines, not occurrences: a line holding the word twice adds one. For "x\nfoo foo" and the
// word "foo" the result is 1, and the last line counts even without a newline after it.
int LinesWith(const std::string& word) {
    int n = 0;
    std::string log = Log::Captured();
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find('\n', start);
        // An unfinished last line ends at the end of the log; the next start is then past the
        // size, which stops the loop.
        if (end == std::string::npos) end = log.size();
        if (log.substr(start, end - start).find(word) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

// The bounds start inside out so that the first pixel found replaces all four. With no pixel they
// stay that way and width() and height() are hugely negative, so a check that a width is small
// means something only together with one that ink exists.
struct Ink {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive pixel bounds
    // Both ends are inclusive, hence the + 1: columns 170 to 369 are 200 pixels wide.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    // The centre is measured between pixel edges: columns 170 to 369 span 170 to 370, which gives
    // 270, the value a converted canvas position is compared with.
    float centreX() const { return (left + right + 1) * 0.5f; }
    float centreY() const { return (top + bottom + 1) * 0.5f; }
};

// Draws into a 540 x 960 offscreen display: the canvas at half scale, as in a desktop window.
// Every case runs twice: with tints and turns baked (the software path) and with SDL's colour
// modulation and rotation (what a GPU renderer does).
class SceneRendererTest : public ::testing::TestWithParam<bool> {
  public:
    void SetUp() override {
        // Saved first, because googletest runs TearDown even when the assertion below fails, and
        // TearDown writes this value back.
        savedAssets_ = Platform::Get().assetsDir;
        Platform::Get().assetsDir = QUORVEL_SOURCE_DIR "/assets";
        Log::SetQuiet(true);
        ASSERT_TRUE(display_.ok());
        // The test parameter picks the way of drawing: true bakes tints and turns into textures,
        // false leaves them to SDL at draw time.
        display_.renderer().SetBaking(GetParam());
        // At the canvas origin, so a child's local position is its canvas position.
        root_ = SceneObject::CreateRoot("Canvas");
    }
    void TearDown() override {
        Platform::Get().assetsDir = savedAssets_;
        Log::SetQuiet(false);
        // Empty unless the test asked for a scratch folder. The fonts entry in it is a symbolic
        // link, and remove_all deletes the link without following it, so the real fonts stay.
        if (!tempDir_.empty()) fs::remove_all(tempDir_);
    }

    // The position is local to the parent, so it equals the canvas position only directly under
    // the root or under a parent that adds no transform. The reference points into the tree held
    // by root_ and must not be used once root_ is replaced.
    SceneObject& Box(SceneObject& parent, Vec2 position, Vec2 size, Color color, float radius = 0) {
        SceneObject& o = SceneObject::Create("Box", parent);
        o.transform.localPosition = {position.x, position.y, 0};
        o.transform.size = size;
        auto& image = o.AddComponent<Image>();
        image.color = color;
        image.cornerRadius = radius;
        return o;
    }
    // Hands back the label instead of its object, so callers can set alignment, wrapping or face
    // on the result; the object is reached through the label's transform().
    Label& Text(SceneObject& parent, Vec2 position, Vec2 size, std::string text, float fontSize,
                Color color = Color::Black()) {
        SceneObject& o = SceneObject::Create("Text", parent);
        o.transform.localPosition = {position.x, position.y, 0};
        o.transform.size = size;
        auto& label = o.AddComponent<Label>();
        label.text = std::move(text);
        label.fontSize = fontSize;
        label.color = color;
        return label;
    }

    void Draw() { display_.Draw(*root_); }
    // Converts canvas units to a pixel and drops the fraction. On the 540 x 960 display (540,
    // 1160) becomes x = 540 / 2 = 270 and y = (1920 - 1160) / 2 = 380.
    SDL_Color At(Vec2 canvas) {
        Vec2 p = display_.view().CanvasToPixel(canvas);
        return display_.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    SDL_Color Px(int x, int y) { return display_.PixelAt(x, y); }
    // Non-backdrop pixels within [x0, x1) x [y0, y1), or all of the output.
    Ink InkIn(
        int x0 = 0, int y0 = 0, int x1 = 540, int y1 = 960,
        const std::function<bool(SDL_Color)>& is = [](SDL_Color c) { return !IsBackdrop(c); }) {
        // The scanned area is half open while the bounds it yields are inclusive, so a full row
        // from 0 to 540 reports right = 539. The defaults match the size of display_, and a caller
        // can pass a test of its own to measure one colour among several.
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (is(Px(x, y))) {
                    ++ink.count;
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }
    // A scratch assets folder for sprites made by the test.
    fs::path Assets() {
        // Made on first use and kept for the rest of the test, so several files can be written
        // into the same folder.
        if (tempDir_.empty()) {
            // The process id keeps test processes running side by side apart, and the fixture's
            // address adds a part for the object within one process.
            tempDir_ =
                fs::temp_directory_path() / ("quorvel-render-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(reinterpret_cast<uintptr_t>(this)));
            fs::create_directories(tempDir_);
            // Once assetsDir points at the scratch folder, the ordinary assets are out of reach.
            // Linking the fonts in lets a test use its own sprites and still draw labels.
            fs::create_directory_symlink(fs::path(QUORVEL_SOURCE_DIR) / "assets" / "fonts",
                                         tempDir_ / "fonts");
            Platform::Get().assetsDir = tempDir_.string();
        }
        return tempDir_;
    }
    void WriteFile(const std::string& name, const std::string& content) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the next draw reads it.
        std::ofstream(Assets() / name) << content;
    }

    // Half of a 1080 x 1920 canvas in both directions, so one pixel is two canvas units and no
    // margins appear.
    HeadlessDisplay display_{540, 960};
    std::shared_ptr<SceneObject> root_;
    std::string savedAssets_;
    fs::path tempDir_;
};

TEST_P(SceneRendererTest, DrawsARoundedRectangleOfItsColourWhereItsRectangleIs) {
    // 400 x 200 units at the centre: 200 x 100 pixels around (270, 480), corners of 30 pixels.
    Box(*root_, {540, 960}, {400, 200}, kRed, 60);
    // A second box well below the first, at rows 710 to 810, so that the square corner can be
    // checked in the same frame.
    Box(*root_, {540, 400}, {400, 200}, kBlue, 0);
    Draw();
    // The first box covers x 170 to 370 and y 430 to 530. The probes sit two pixels inside its
    // edges and two or three outside, clear of any softened edge pixels. The one at (171, 431) is
    // about 40 pixels from the corner's arc centre at (200, 460), beyond the radius of 30.
    EXPECT_TRUE(Near(Px(270, 480), 255, 0, 0));
    EXPECT_TRUE(Near(Px(172, 480), 255, 0, 0)) << "left edge, mid height";
    EXPECT_TRUE(Near(Px(270, 432), 255, 0, 0)) << "top edge, mid width";
    EXPECT_TRUE(IsBackdrop(Px(171, 431))) << "the corner is rounded off";
    EXPECT_TRUE(IsBackdrop(Px(168, 480)));
    EXPECT_TRUE(IsBackdrop(Px(270, 427)));
    // With no radius the corner is square.
    Vec2 corner = display_.view().CanvasToPixel({342, 498});
    // The box's top-left corner is (340, 500) on the canvas, pixel (170, 710). The probe lands on
    // (172, 712), which any rounding of a few pixels would leave empty.
    EXPECT_TRUE(
        Near(Px(static_cast<int>(corner.x) + 1, static_cast<int>(corner.y) + 1), 0, 0, 255));
    // The wide tolerance of 60 lets slightly softened edge pixels count as red, so that the exact
    // sizes below hold.
    Ink red = InkIn(0, 0, 540, 960, [](SDL_Color c) { return Near(c, 255, 0, 0, 60); });
    EXPECT_EQ(red.width(), 200);
    EXPECT_EQ(red.height(), 100);
}

struct TransformCase {
    const char* name;
    Vec3 parentPosition;
    float parentRotation;
    float parentScale;
    Vec2 childPosition;
    Vec2 expectedCanvas;  // worked out by hand
};

TEST_P(SceneRendererTest, ChildLandsWhereItsParentsTransformPutsIt) {
    // Scale applies first, then the turn, then the parent's position. In the last case (200, 100)
    // halves to (100, 50), half a turn makes it (-100, -50), and adding (300, 400) gives (200,
    // 350).
    const TransformCase cases[] = {
        {"moved", {200, 300, 0}, 0, 1, {100, 50}, {300, 350}},
        {"scaled", {540, 960, 0}, 0, 2, {100, -50}, {740, 860}},
        {"turned a quarter", {540, 960, 0}, 90, 1, {200, 0}, {540, 1160}},
        {"moved, half turned and halved", {300, 400, 0}, 180, 0.5f, {200, 100}, {200, 350}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, since InkIn below measures the whole display and would pick up
        // the box of the case before.
        root_ = SceneObject::CreateRoot("Canvas");
        SceneObject& parent = SceneObject::Create("Parent", *root_);
        parent.transform.localPosition = c.parentPosition;
        parent.transform.localEulerAngles = {0, 0, c.parentRotation};
        parent.transform.localScale = {c.parentScale, c.parentScale, 1};
        Box(parent, c.childPosition, {40, 40}, kGreen);
        Draw();
        // The pixel check alone would pass for a box that is merely large enough to cover the
        // point; the centre and width checks after it pin the place and the size.
        EXPECT_TRUE(Near(At(c.expectedCanvas), 0, 255, 0));
        Ink ink = InkIn();
        Vec2 centre = display_.view().CanvasToPixel(c.expectedCanvas);
        EXPECT_NEAR(ink.centreX(), centre.x, 1.0);
        EXPECT_NEAR(ink.centreY(), centre.y, 1.0);
        // 40 units, times the parent's scale, at half size on screen.
        EXPECT_NEAR(ink.width(), 20 * c.parentScale, 1.5);
    }
}

TEST_P(SceneRendererTest, GrandchildFollowsEveryAncestor) {
    SceneObject& outer = SceneObject::Create("Outer", *root_);
    outer.transform.localPosition = {300, 300, 0};
    outer.transform.localEulerAngles = {0, 0, 90};
    SceneObject& inner = SceneObject::Create("Inner", outer);
    inner.transform.localPosition = {200, 0, 0};  // turned: 200 units up, at (300, 500)
    inner.transform.localScale = {2, 2, 1};
    Box(inner, {50, 0}, {20, 20}, kGreen);  // 100 units further up: (300, 600)
    Draw();
    Ink ink = InkIn();
    Vec2 centre = display_.view().CanvasToPixel({300, 600});
    EXPECT_NEAR(ink.centreX(), centre.x, 1.0);
    EXPECT_NEAR(ink.centreY(), centre.y, 1.0);
    // 20 units doubled by the inner scale are 40 units, or 20 pixels. The turn by 90 degrees does
    // not change the extent of a square.
    EXPECT_NEAR(ink.width(), 20, 1.5);
}

TEST_P(SceneRendererTest, TurnsCounterClockwiseOnTheCanvas) {
    SceneObject& bar = Box(*root_, {540, 960}, {600, 40}, kRed);
    bar.transform.localEulerAngles = {0, 0, 45};
    Draw();
    // The bar runs 300 units each way from its centre and is 20 thick on either side. (640, 1060)
    // lies 141 units along the turned bar. A clockwise turn would swap the results of the first
    // and third probes.
    EXPECT_TRUE(Near(At({640, 1060}), 255, 0, 0, 40)) << "up and right of the centre";
    EXPECT_TRUE(Near(At({440, 860}), 255, 0, 0, 40));
    EXPECT_TRUE(IsBackdrop(At({640, 860})));
    // 200 units to the right of the centre, where the bar would be if it were not turned; after
    // the turn its axis is 141 units away.
    EXPECT_TRUE(IsBackdrop(At({740, 960})));
}

TEST_P(SceneRendererTest, RectangleSitsAroundItsPivot) {
    SceneObject& o = Box(*root_, {100, 100}, {200, 200}, kRed);
    // With the pivot in the corner the square spans 100 to 300 on both axes, so its top-left pixel
    // is (50, (1920 - 300) / 2) = (50, 810). Around a centred pivot it would start at column 0.
    o.transform.pivot = {0, 0};  // bottom-left corner at (100, 100)
    Draw();
    Ink ink = InkIn();
    Vec2 topLeft = display_.view().CanvasToPixel({100, 300});
    EXPECT_EQ(ink.left, static_cast<int>(topLeft.x));
    EXPECT_EQ(ink.top, static_cast<int>(topLeft.y));
    EXPECT_EQ(ink.width(), 100);
}

TEST_P(SceneRendererTest, ChildrenDrawOverParentsAndLaterSiblingsOverEarlier) {
    SceneObject& parent = Box(*root_, {540, 960}, {400, 400}, kBlue);
    Box(parent, {0, 0}, {200, 200}, kRed);
    SceneObject& a = Box(*root_, {300, 400}, {200, 200}, kGreen);
    Box(*root_, {400, 400}, {200, 200}, kRed);
    Draw();
    EXPECT_TRUE(Near(At({540, 960}), 255, 0, 0));
    // 170 units above the centre: past the child's half height of 100, still within the parent's
    // 200.
    EXPECT_TRUE(Near(At({540, 1130}), 0, 0, 255));
    // The green box spans x 200 to 400 and the red one 300 to 500, so x = 350 lies in both.
    EXPECT_TRUE(Near(At({350, 400}), 255, 0, 0)) << "the overlap belongs to the later sibling";
    // Last place among the siblings means drawn last. The root has three children here, so the
    // index is 2.
    a.SetSiblingIndex(static_cast<int>(root_->childCount()) - 1);
    Draw();
    EXPECT_TRUE(Near(At({350, 400}), 0, 255, 0));
}

TEST_P(SceneRendererTest, AnOpaqueFullCanvasScreenHidesWhatIsBelowWithoutDrawingIt) {
    // Twenty boxes, at x from 100 to 860, all beneath the screen added next. Drawn one by one they
    // would push the count over 20, which is how the checks below tell a skipped box from a
    // covered one.
    for (int i = 0; i < 20; ++i) Box(*root_, {100.0f + i * 40, 500}, {30, 30}, kRed);
    SceneObject& screen = Box(*root_, {540, 960}, {1080, 1920}, kBlue);
    Box(screen, {0, 0}, {200, 200}, kGreen);
    Draw();
    EXPECT_TRUE(Near(At({140, 500}), 0, 0, 255)) << "the screen covers the boxes";
    EXPECT_TRUE(Near(At({540, 960}), 0, 255, 0)) << "its own content draws over it";
    // Two calls are the screen and the green box on it.
    EXPECT_EQ(display_.renderer().stats().drawCalls, 2u) << "the covered boxes cost nothing";

    // See-through, turned or rounded screens do not hide what is below.
    screen.GetComponent<Image>()->color.a = 0.5f;
    Draw();
    EXPECT_GT(display_.renderer().stats().drawCalls, 20u);
    // At half opacity the red of the box below mixes into the blue, so the pixel is no longer
    // pure.
    EXPECT_FALSE(Near(At({140, 500}), 0, 0, 255));
    screen.GetComponent<Image>()->color.a = 1;
    // One degree is enough: the turned screen leaves slivers at the canvas corners open, so it can
    // no longer stand in for everything below it.
    screen.transform.localEulerAngles.z = 1;
    Draw();
    EXPECT_GT(display_.renderer().stats().drawCalls, 20u);
}

TEST_P(SceneRendererTest, AClipShowsItsChildrenOnlyInsideItsRectangle) {
    auto isRed = [](SDL_Color c) { return Near(c, 255, 0, 0); };
    auto isGreen = [](SDL_Color c) { return Near(c, 0, 255, 0); };
    // A 400 x 400 window in the middle of the canvas: pixels 170..370 x 380..580.
    SceneObject& window = Box(*root_, {540, 960}, {400, 400}, kBlue);
    window.AddComponent<ClipRect>();
    Box(window, {0, 0}, {1000, 200}, kRed);  // pokes out both sides
    // The highest of these has its top edge 250 units below the window's centre, past the window's
    // 200, so the clip hides all ten entirely.
    for (int i = 0; i < 10; ++i) Box(window, {0, -260.0f - 30 * i}, {300, 20}, kRed);  // below
    // It spans 100 to 300 from the window's centre on both axes, of which 100 to 200 is inside. On
    // screen that is columns 320 to 370 and rows 380 to 430.
    SceneObject& inner = Box(window, {200, 200}, {200, 200}, kBlue);  // a quarter inside
    inner.AddComponent<ClipRect>();
    Box(inner, {0, 0}, {1000, 1000}, kGreen);
    // A sibling that comes after the window: if the clip were not undone on leaving the window's
    // subtree, this bar would disappear or be cut.
    Box(*root_, {540, 200}, {1000, 100}, kRed);  // after the window: clipped by nothing
    Draw();

    // Limited to rows 300 to 700 to keep the unclipped bar at rows 835 to 885 out of the
    // measurement. The strip is 200 units high, rows 430 to 529, and its 1000 units of width are
    // cut to the window's 200 pixels.
    Ink red = InkIn(0, 300, 540, 700, isRed);
    EXPECT_EQ(red.left, 170);
    EXPECT_EQ(red.right, 369);
    EXPECT_EQ(red.top, 430);
    EXPECT_EQ(red.bottom, 529);
    Ink green = InkIn(0, 0, 540, 960, isGreen);
    EXPECT_EQ(green.left, 320) << "only where both clips let it through";
    EXPECT_EQ(green.right, 369);
    EXPECT_EQ(green.top, 380);
    EXPECT_EQ(green.bottom, 429);
    // 140 units above the centre: over the red strip, which ends at 100, and left of the inner
    // box.
    EXPECT_TRUE(Near(At({540, 1100}), 0, 0, 255)) << "the window's own image draws";
    EXPECT_EQ(InkIn(0, 800, 540, 960, isRed).width(), 500) << "the clip ends with the window";
    // Kept as the baseline: with the clip off, the ten boxes below the window have to be drawn as
    // well and raise the count.
    int clipped = display_.renderer().stats().drawCalls;

    window.GetComponent<ClipRect>()->enabled = false;
    Draw();
    // Uncut, the strip is 1000 units or 500 pixels wide.
    EXPECT_GT(InkIn(0, 300, 540, 700, isRed).width(), 400);
    EXPECT_GT(display_.renderer().stats().drawCalls, clipped + 5)
        << "what a clip hides wholly costs no draw call";

    // A turned window clips to its upright bounds.
    window.GetComponent<ClipRect>()->enabled = true;
    window.transform.localEulerAngles.z = 45;
    Draw();
    Ink turned = InkIn(0, 300, 540, 700, isRed);
    // The upright box around a 400-unit square turned by 45 degrees is 400 x 1.414 = 566 units
    // wide, or 283 pixels. The strip turns along with the window and is long enough to reach both
    // sides of it.
    EXPECT_NEAR(turned.width(), 283, 3);
}

TEST_P(SceneRendererTest, ParticlesDrawTurnedTintedAndFaded) {
    SceneObject& o = SceneObject::Create("Effect", *root_);
    o.transform.localPosition = {540, 960, 0};
    auto& effect = o.AddComponent<ParticleEffect>();
    // A single particle at time zero. Ranges with equal ends leave nothing to chance, so its size,
    // turn and lifetime are known exactly.
    effect.bursts = {{0, 1}};
    effect.lifetime = {10, 10};
    effect.size = {200, 200};
    effect.rotation = {45, 45};
    effect.palette = {kRed};
    // A short step to make the burst go off; a particle this young is still where it was emitted.
    effect.Simulate(1e-3f);
    Draw();
    EXPECT_TRUE(Near(At({540, 960}), 255, 0, 0));
    // The turned square reaches 200 x 1.414 / 2 = 141 units straight up, so 125 is inside.
    EXPECT_TRUE(Near(At({540, 960 + 125}), 255, 0, 0)) << "a diamond reaches 141 up";
    // 85 + 85 = 170 is more than the diamond's 141, while an unturned square, 100 units each way,
    // would cover this point.
    EXPECT_TRUE(IsBackdrop(At({540 + 85, 960 + 85}))) << "where a square's corner would be";

    effect.palette = {Color{0, 0, 1, 0.5f}};
    effect.rotation = {0, 0};
    // The live particle keeps the looks it was given, so it is cleared and the effect played again
    // for the new palette and rotation to be used.
    effect.Clear();
    effect.Play();
    effect.Simulate(1e-3f);
    Draw();
    auto b = SceneRenderer::kBackdrop;
    // Half of the colour over half of the backdrop: red and green, which are 0 in the particle,
    // fall to half the backdrop's value, and blue ends midway between the backdrop's and 255.
    EXPECT_TRUE(Near(At({540, 960}), b.r / 2, b.g / 2, (b.b + 255) / 2, 6)) << "half see-through";
    // 90 units out on both axes is within the unturned square's 100 and outside the diamond of the
    // first part.
    EXPECT_TRUE(Near(At({540 + 90, 960 + 90}), b.r / 2, b.g / 2, (b.b + 255) / 2, 6));

    effect.Clear();
    effect.bursts = {{0, 300}};
    effect.size = {10, 30};
    effect.spread = 360;
    effect.speed = {100, 900};
    effect.Play();
    effect.Simulate(0.5f);
    Draw();
    // The two ways of drawing have different costs, so each has its own limit: baked textures are
    // copied particle by particle, while the modulated way sends the whole burst in one call.
    if (GetParam()) {
        EXPECT_LE(display_.renderer().stats().drawCalls, 300) << "one plain copy a particle";
        // The same frame again: the textures made by the draw before must serve for all particles,
        // so nothing is rasterised.
        display_.Draw(*root_);
        EXPECT_EQ(display_.renderer().stats().rasterised, 0) << "their looks are baked once";
    } else {
        EXPECT_EQ(display_.renderer().stats().drawCalls, 1) << "three hundred particles, one batch";
    }
    // Applies to both ways, and keeps the low counts above from being met by drawing next to
    // nothing.
    EXPECT_GT(InkIn().count, 3000);
}

TEST_P(SceneRendererTest, ParticlesStayInsideTheirClip) {
    // A clear image draws no ink, so whatever InkIn finds comes from the particles, and the clip
    // has to work without a visible picture on its object.
    SceneObject& window = Box(*root_, {540, 960}, {400, 400}, Color::Clear());
    window.AddComponent<ClipRect>();
    SceneObject& o = SceneObject::Create("Effect", window);
    auto& effect = o.AddComponent<ParticleEffect>();
    effect.bursts = {{0, 400}};
    effect.lifetime = {10, 10};
    effect.size = {20, 40};
    effect.spread = 360;
    // At the top speed a particle would cover 750 units in the half second simulated, damping
    // aside, while the window ends 200 units from its centre.
    effect.speed = {0, 1500};
    effect.palette = {kRed};
    effect.Simulate(0.5f);
    Draw();
    Ink ink = InkIn();
    // Without enough ink the four bounds below would say little: an empty Ink passes all of them.
    EXPECT_GT(ink.count, 1000);
    // The window's 400 units are columns 170 to 369 and rows 380 to 579. One particle pixel past
    // an edge is enough to fail.
    EXPECT_GE(ink.left, 170);
    EXPECT_LE(ink.right, 369);
    EXPECT_GE(ink.top, 380);
    EXPECT_LE(ink.bottom, 579);
}

TEST_P(SceneRendererTest, DrawsNothingThatIsHiddenDisabledClearOrDestroyed) {
    struct HiddenCase {
        const char* name;
        // Each case builds its scene through the fixture, passed in as t, so that the case table
        // can hold plain functions without captures.
        std::function<void(SceneRendererTest&, SceneObject&)> build;
        bool visible;
    };
    // The first case is drawn normally and must show. It proves that the check can see a box,
    // without which all the other cases would pass on a renderer that draws nothing.
    const HiddenCase cases[] = {
        {"a visible box (control)",
         [](auto& t, auto& root) {
             t.Box(root, {540, 960}, {200, 200}, kRed);
         },
         true},
        {"inactive object",
         [](auto& t, auto& root) {
             t.Box(root, {540, 960}, {200, 200}, kRed).SetActive(false);
         },
         false},
        {"under an inactive parent",
         [](auto& t, auto& root) {
             // The box and the label are both active themselves, so only the state of their parent
             // keeps them off the screen.
             SceneObject& p = SceneObject::Create("P", root);
             t.Box(p, {540, 960}, {200, 200}, kRed);
             t.Text(p, {540, 600}, {600, 200}, "HIDDEN", 80);
             p.SetActive(false);
         },
         false},
        {"disabled image",
         [](auto& t, auto& root) {
             // The type of t is open in a generic lambda, so the word template is needed for the
             // compiler to read the angle brackets as template arguments.
             t.Box(root, {540, 960}, {200, 200}, kRed).template GetComponent<Image>()->enabled =
                 false;
         },
         false},
        {"clear colour",
         [](auto& t, auto& root) {
             t.Box(root, {540, 960}, {200, 200}, Color::Clear());
         },
         false},
        {"disabled label",
         [](auto& t, auto& root) {
             t.Text(root, {540, 960}, {600, 200}, "HIDDEN", 80).enabled = false;
         },
         false},
        {"empty label",
         [](auto& t, auto& root) {
             t.Text(root, {540, 960}, {600, 200}, "", 80);
         },
         false},
        {"destroyed object",
         [](auto& t, auto& root) {
             // The test runs no purge between destroying and drawing, while destroyed objects stay
             // in the tree until one happens.
             t.Box(root, {540, 960}, {200, 200}, kRed).Destroy();
         },
         false},
        {"zero scale",
         [](auto& t, auto& root) {
             // A zero scale leaves a rectangle without area and a transform that cannot be
             // inverted; the draw has to cope with both.
             t.Box(root, {540, 960}, {200, 200}, kRed).transform.localScale = {0, 0, 1};
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root_ = SceneObject::CreateRoot("Canvas");
        c.build(*this, *root_);
        Draw();
        // The count is turned into a yes or no and compared with what the case expects, so one
        // check serves both the control and the hidden cases.
        EXPECT_EQ(InkIn().count > 0, c.visible);
    }
}

TEST_P(SceneRendererTest, LabelInksInsideItsRectangleOnlyAtItsPixelSize) {
    // 800 x 200 units around the centre: pixels [70, 470) x [430, 530).
    Text(*root_, {540, 960}, {800, 200}, "NORTH", 100);
    Draw();
    Ink inside = InkIn(70, 430, 470, 530);
    // Guards the comparison below, which would also hold for a label that drew nothing at all.
    EXPECT_GT(inside.count, 300);
    EXPECT_EQ(InkIn().count, inside.count) << "nothing drawn outside the rectangle";
    // Capitals of a 100-unit face are about 70 units tall: 35 pixels at half scale.
    EXPECT_NEAR(inside.height(), 35, 6);
    EXPECT_NEAR(inside.centreX(), 270, 3);
    EXPECT_NEAR(inside.centreY(), 480, 6);
}

// A squashed or stretched label keeps the size its scale gives it and its sharp edges: it is not
// blown up sideways from a raster made at the smaller of its two scales.
TEST_P(SceneRendererTest, LabelSquashedOrStretchedStaysSharp) {
    // Across the middle row of the ink, how many pixels wide an edge between ink and backdrop is.
    auto edgeWidth = [&](const Ink& ink) {
        // One row through the middle crosses the upright strokes of the letters, where sideways
        // blur shows up.
        const int y = static_cast<int>(ink.centreY());
        int soft = 0, runs = 0;
        bool inRun = false;
        for (int x = ink.left; x <= ink.right; ++x) {
            SDL_Color c = Px(x, y);
            // Soft means neither backdrop nor nearly black, the label's own colour: a pixel on the
            // way between the two.
            bool isSoft = !IsBackdrop(c) && !Near(c, 0, 0, 0, 40);
            soft += isSoft;
            // Counts a run where a soft pixel follows one that is not soft. The row soft, soft,
            // black, black, soft has 3 soft pixels in 2 runs, an average edge of 1.5 pixels.
            runs += isSoft && !inRun;
            inRun = isSoft;
        }
        // With no soft pixel there is no run to divide by, and perfectly hard edges count as width
        // 0.
        return runs ? static_cast<float>(soft) / static_cast<float>(runs) : 0.0f;
    };
    Label& label = Text(*root_, {540, 960}, {1000, 400}, "FLAT", 160);
    Draw();
    Ink plain = InkIn();
    // Taken from the unscaled label in the same mode, so that the limit below follows the font's
    // own smoothing.
    const float plainEdge = edgeWidth(plain);
    struct Case {
        const char* name;
        Vec2 scale;
    };
    // The two axes are scaled differently on purpose. A raster made at 0.3 and widened to 1 would
    // have upright edges more than three times as wide; the check allows one extra pixel.
    for (const Case& c : {Case{"squashed", {1, 0.3f}}, Case{"stretched", {2.5f, 1}}}) {
        SCOPED_TRACE(c.name);
        // Only the scale changes; text and font size stay, so the plain ink times the scale
        // predicts the new size.
        label.transform().localScale = {c.scale.x, c.scale.y, 1};
        Draw();
        Ink scaled = InkIn();
        EXPECT_NEAR(scaled.width(), plain.width() * c.scale.x, 4);
        EXPECT_NEAR(scaled.height(), plain.height() * c.scale.y, 4);
        EXPECT_LT(edgeWidth(scaled), plainEdge + 1) << "unscaled edges are " << plainEdge;
    }
}

TEST_P(SceneRendererTest, LabelTurnsWithItsObject) {
    Label& label = Text(*root_, {540, 960}, {800, 200}, "SIDEWAYS", 80);
    Draw();
    Ink flat = InkIn();
    label.transform().localEulerAngles = {0, 0, 90};
    Draw();
    Ink turned = InkIn();
    // The word must be clearly wider than high for the comparison to mean something: on a nearly
    // square one, a turn would hardly change the measurements.
    EXPECT_GT(flat.width(), 3 * flat.height());
    EXPECT_GT(turned.height(), 3 * turned.width());
    // The turn is about the label's centre, so the old width becomes the height and the centre
    // stays at (270, 480).
    EXPECT_NEAR(turned.height(), flat.width(), 3);
    EXPECT_NEAR(turned.centreX(), 270, 3);
    EXPECT_NEAR(turned.centreY(), 480, 3);
}

TEST_P(SceneRendererTest, LabelAlignsWithinItsRectangle) {
    struct AlignCase {
        TextAlign align;
        // Describes the expected side in words the checks can branch on. Vertical -1 means the top
        // of the screen, where pixel rows are smallest.
        int horizontal, vertical;  // -1 left/top, 0 centre, +1 right/bottom
    };
    const AlignCase cases[] = {
        {TextAlign::TopLeft, -1, -1},    {TextAlign::TopCenter, 0, -1},
        {TextAlign::TopRight, 1, -1},    {TextAlign::MiddleLeft, -1, 0},
        {TextAlign::MiddleCenter, 0, 0}, {TextAlign::MiddleRight, 1, 0},
        {TextAlign::BottomLeft, -1, 1},  {TextAlign::BottomCenter, 0, 1},
        {TextAlign::BottomRight, 1, 1},
    };
    // 800 x 600 units: pixels [70, 470) x [330, 630).
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        root_ = SceneObject::CreateRoot("Canvas");
        Text(*root_, {540, 960}, {800, 600}, "HI", 80).alignment = c.align;
        Draw();
        Ink ink = InkIn();
        ASSERT_GT(ink.count, 0);
        // Each axis is checked against the side it should touch, or against the centre. The
        // rectangle's last column is 469 and its last row 629, so the gaps on the right and at the
        // bottom are counted from there.
        if (c.horizontal < 0) {
            EXPECT_LT(ink.left - 70, 8);
        }
        if (c.horizontal > 0) {
            EXPECT_LT(469 - ink.right, 8);
        }
        if (c.horizontal == 0) {
            EXPECT_NEAR(ink.centreX(), 270, 3);
        }
        if (c.vertical < 0) {
            EXPECT_LT(ink.top - 330, 20);
        }
        if (c.vertical > 0) {
            EXPECT_LT(629 - ink.bottom, 20);
        }
        if (c.vertical == 0) {
            EXPECT_NEAR(ink.centreY(), 480, 8);
        }
        // Holds for all nine cases: whichever side the text leans to, none of its ink may leave
        // the rectangle.
        EXPECT_GE(ink.left, 70);
        EXPECT_LE(ink.right, 469);
        EXPECT_GE(ink.top, 330);
        EXPECT_LE(ink.bottom, 629);
    }
}

TEST_P(SceneRendererTest, LabelWrapsToItsWidthAndBreaksAtNewlines) {
    const std::string text = "ONE TWO THREE FOUR";
    // The three labels are stacked far enough apart to be measured by rows: centres at 1500, 900
    // and 300 units are rows 210, 510 and 810, each inside one of the bands scanned below.
    Label& unwrapped = Text(*root_, {540, 1500}, {500, 300}, text, 80);
    Label& wrapped = Text(*root_, {540, 900}, {500, 600}, text, 80);
    wrapped.wrap = true;
    Label& lines = Text(*root_, {540, 300}, {500, 400}, "ONE\nTWO", 80);
    (void)unwrapped;
    (void)lines;
    Draw();
    // 500 units are 250 pixels, [145, 395).
    Ink one = InkIn(0, 0, 540, 260);
    Ink many = InkIn(0, 300, 540, 660);
    Ink two = InkIn(0, 700, 540, 960);
    // Wider than its rectangle and less than 45 pixels high: the text stayed on one line. The
    // wrapped copy of the same text must fit in 250 pixels and grow downwards instead.
    EXPECT_GT(one.width(), 250) << "without wrap the line overflows";
    EXPECT_LT(one.height(), 45);
    EXPECT_LE(many.width(), 250);
    EXPECT_GE(many.left, 145);
    EXPECT_GT(many.height(), 90) << "at least three lines";
    // Two lines are higher than one, and each is only a three-letter word wide. Had the newline
    // been drawn as a space, the ink would be about twice as wide and half as high.
    EXPECT_GT(two.height(), 60);
    EXPECT_LT(two.width(), 130);
}

TEST_P(SceneRendererTest, LabelColourTintsTheText) {
    Text(*root_, {540, 960}, {800, 200}, "RED", 120, kRed);
    Draw();
    // Strongly red pixels only, so the softened edges of the letters, which mix with the backdrop,
    // do not count.
    Ink red = InkIn(0, 0, 540, 960, [](SDL_Color c) { return c.r > 200 && c.g < 60 && c.b < 60; });
    EXPECT_GT(red.count, 200);
}

TEST_P(SceneRendererTest, EmojiKeepTheirOwnColoursWhateverTheLabelColour) {
    // A black label: the face of the emoji is yellow all the same.
    Text(*root_, {540, 1200}, {400, 300}, "\xF0\x9F\x98\x80", 120);
    // The two labels are centred on rows 360 and 610, so row 480 separates the areas searched
    // below. This one mixes an emoji and letters to show that the label's colour reaches the
    // letters alone.
    Text(*root_, {540, 700}, {900, 300}, "I \xE2\x9D\xA4\xEF\xB8\x8F NY", 120);
    Draw();
    // Loose ranges instead of exact values, since the emoji's shading comes from the font; they
    // are still far enough apart for a pixel to match only one of them.
    auto yellow = [](SDL_Color c) { return c.r > 180 && c.g > 130 && c.b < 110; };
    auto red = [](SDL_Color c) { return c.r > 170 && c.g < 90 && c.b < 90; };
    auto dark = [](SDL_Color c) { return c.r < 40 && c.g < 40 && c.b < 40; };
    Ink face = InkIn(0, 0, 540, 480, yellow);
    EXPECT_GT(face.count, 300);
    Vec2 centre = display_.view().CanvasToPixel({540, 1200});
    EXPECT_NEAR(face.centreX(), centre.x, 6);
    EXPECT_NEAR(face.centreY(), centre.y, 8);
    EXPECT_GT(InkIn(0, 480, 540, 960, red).count, 100) << "the heart is red";
    EXPECT_GT(InkIn(0, 480, 540, 960, dark).count, 100) << "the letters are black";
}

TEST_P(SceneRendererTest, UnknownFaceDrawsAsRegularAndSaysSoOnce) {
    // The captured log is shared by the whole process, so older lines have to go before any are
    // counted.
    Log::ClearCaptured();
    Text(*root_, {540, 960}, {800, 200}, "FACE", 80).face = "gothic";
    Draw();
    // The second draw meets the unknown face again and must not add another line.
    Draw();
    // The text still shows: an unknown face changes the look, not whether the label draws.
    EXPECT_GT(InkIn().count, 100);
    EXPECT_EQ(LinesWith("gothic"), 1);
}

// 200 x 100 document: blue left half, yellow right half.
const char* kHalvesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#0000ff"/>)"
    R"(<rect x="100" y="0" width="100" height="100" fill="#ffff00"/></svg>)";

TEST_P(SceneRendererTest, SvgSpriteIsRasterisedSharpAtItsDrawnSize) {
    WriteFile("halves.svg", kHalvesSvg);
    // White leaves the picture's own colours as they are, because the tint is multiplied in.
    SceneObject& o = Box(*root_, {540, 960}, {400, 400}, Color::White());
    o.GetComponent<Image>()->sprite = "halves.svg";
    Draw();
    // Aspect kept: 200 x 100 pixels centred at (270, 480), the halves meeting at x = 270.
    EXPECT_TRUE(Near(Px(220, 480), 0, 0, 255));
    EXPECT_TRUE(Near(Px(320, 480), 255, 255, 0));
    // Columns 269 and 270 lie on either side of the seam and are held to a tolerance of 4. A
    // picture rasterised at another size and then scaled would mix blue and yellow there.
    EXPECT_TRUE(Near(Px(269, 480), 0, 0, 255, 4)) << "no blur at the seam";
    EXPECT_TRUE(Near(Px(270, 480), 255, 255, 0, 4));
    EXPECT_TRUE(IsBackdrop(Px(270, 425))) << "letterboxed inside its rectangle";
    Ink ink = InkIn();
    EXPECT_EQ(ink.width(), 200);
    EXPECT_EQ(ink.height(), 100);

    o.GetComponent<Image>()->preserveAspect = false;
    Draw();
    // Row 385 is inside the box, rows 380 to 580, but above the letterboxed picture, which began
    // at row 430.
    EXPECT_TRUE(Near(Px(220, 385), 0, 0, 255)) << "stretched to fill";
    EXPECT_EQ(InkIn().height(), 200);

    o.GetComponent<Image>()->color = kRed;  // tint multiplies: yellow to red, blue to black
    Draw();
    EXPECT_TRUE(Near(Px(320, 480), 255, 0, 0));
    EXPECT_TRUE(Near(Px(220, 480), 0, 0, 0));
}

TEST_P(SceneRendererTest, PngSpriteIsDrawnTinted) {
    // An all-white picture, so the colour on screen comes from the tint alone. Its 8 x 4 shape
    // keeps a 2 to 1 aspect in the square box: 200 x 100 pixels.
    SurfacePtr png(SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(png.get(), nullptr, SDL_MapRGBA(png->format, 255, 255, 255, 255));
    // Assets() creates the folder and redirects the lookup before the file is saved. IMG_SavePNG
    // returns 0 on success.
    ASSERT_EQ(IMG_SavePNG(png.get(), (Assets() / "white.png").string().c_str()), 0);
    SceneObject& o = Box(*root_, {540, 960}, {400, 400}, kGreen);
    o.GetComponent<Image>()->sprite = "white.png";
    Draw();
    EXPECT_TRUE(Near(Px(270, 480), 0, 255, 0));
    Ink ink = InkIn();
    EXPECT_EQ(ink.width(), 200);
    EXPECT_EQ(ink.height(), 100);
}

TEST_P(SceneRendererTest, ShadowFallsBehindAtItsOffset) {
    SceneObject& o = Box(*root_, {540, 960}, {200, 200}, kRed);
    Image& image = *o.GetComponent<Image>();
    image.shadowEnabled = true;
    image.shadowOffset = {0, -20};  // 10 pixels lower: the box spans y [430, 530)
    Draw();
    EXPECT_TRUE(Near(Px(270, 480), 255, 0, 0)) << "the shadow is behind";
    // The shadow covers rows 440 to 540, so 535 is below the box and still in shadow, 545 is past
    // both, and 425 is above both.
    EXPECT_TRUE(Near(Px(270, 535), 0, 0, 0));
    EXPECT_TRUE(IsBackdrop(Px(270, 545)));
    EXPECT_TRUE(IsBackdrop(Px(270, 425)));

    image.shadowEnabled = false;
    Draw();
    EXPECT_TRUE(IsBackdrop(Px(270, 535)));

    // A vector image's shadow is its silhouette.
    WriteFile("halves.svg", kHalvesSvg);
    root_ = SceneObject::CreateRoot("Canvas");
    Image& svg = *Box(*root_, {540, 960}, {400, 400}, Color::White()).GetComponent<Image>();
    // The picture fills rows 430 to 530 of its square box, so its shadow ends at row 540. A shadow
    // cast by the whole rectangle would reach down to row 590.
    svg.sprite = "halves.svg";
    svg.shadowEnabled = true;
    svg.shadowOffset = {0, -20};
    Draw();
    // Under the blue half the shadow is still black: the picture lends its shape but not its
    // colours.
    EXPECT_TRUE(Near(Px(220, 535), 0, 0, 0));
    EXPECT_TRUE(Near(Px(220, 480), 0, 0, 255));
}

TEST_P(SceneRendererTest, MissingSpriteDrawsNothingAndIsReportedOnce) {
    Log::ClearCaptured();
    // Two kinds of file, since a bitmap and a vector picture are loaded differently. The boxes
    // have a visible colour, so falling back to a plain rectangle would show as ink.
    Box(*root_, {300, 960}, {200, 200}, kRed).GetComponent<Image>()->sprite = "nowhere.png";
    Box(*root_, {700, 960}, {200, 200}, kRed).GetComponent<Image>()->sprite = "nowhere.svg";
    Draw();
    // The failed lookup has to be remembered: a second draw may not report it again.
    Draw();
    EXPECT_EQ(InkIn().count, 0);
    for (const char* name : {"nowhere.png", "nowhere.svg"}) EXPECT_EQ(LinesWith(name), 1) << name;
}

TEST_P(SceneRendererTest, NothingOfTheLastFrameShowsThrough) {
    Box(*root_, {540, 960}, {1080, 1920}, Color::White());  // an opaque background
    Box(*root_, {540, 960}, {200, 200}, kRed);
    Draw();
    // The new tree shares nothing with the old one, so any red or white left on screen must come
    // from the earlier frame.
    root_ = SceneObject::CreateRoot("Canvas");
    Box(*root_, {540, 960}, {1080, 1920}, kBlue);
    Draw();
    EXPECT_EQ(InkIn(0, 0, 540, 960, [](SDL_Color c) { return !Near(c, 0, 0, 255, 2); }).count, 0);
    // A background short of the right edge leaves the backdrop there, not the old frame.
    root_ = SceneObject::CreateRoot("Canvas");
    // Moved 10 units left, the background ends at 1070 units, pixel 535. Column 534 is its last,
    // and 539 belongs to the strip it leaves open.
    Box(*root_, {530, 960}, {1080, 1920}, kGreen);
    Draw();
    EXPECT_TRUE(IsBackdrop(Px(539, 480)));
    EXPECT_TRUE(Near(Px(534, 480), 0, 255, 0));
}

TEST_P(SceneRendererTest, SteadyFramesReuseCachedTextures) {
    WriteFile("halves.svg", kHalvesSvg);
    SceneObject& box = Box(*root_, {540, 1500}, {300, 200}, kRed, 30);
    Box(*root_, {540, 1000}, {300, 200}, Color::White()).GetComponent<Image>()->sprite =
        "halves.svg";
    Text(*root_, {540, 500}, {800, 200}, "CACHED \xF0\x9F\x98\x80", 80);
    Draw();
    // The counters describe the latest draw, not a running total: the same scene drawn again
    // reports 0.
    EXPECT_GE(display_.renderer().stats().rasterised, 4);  // rectangle, SVG, text and emoji layers
    Draw();
    EXPECT_EQ(display_.renderer().stats().rasterised, 0);
    EXPECT_GE(display_.renderer().stats().drawCalls, 3);

    // 37 units are 18.5 pixels, so the box also lands between pixels, and the cached texture must
    // serve even then.
    box.transform.localPosition.x += 37;  // moving needs no new pixels
    Draw();
    EXPECT_EQ(display_.renderer().stats().rasterised, 0);

    // A new colour is one bake at most, and going back to the old one none.
    box.GetComponent<Image>()->color = kBlue;
    Draw();
    // Baked colours are part of the texture, so a new one may cost one. With modulation the same
    // texture is tinted as it is drawn, and nothing may be made.
    EXPECT_LE(display_.renderer().stats().rasterised, GetParam() ? 1 : 0);
    // The red texture must have outlived the switch to blue; a cache that kept only the latest
    // colour would make it again here.
    box.GetComponent<Image>()->color = kRed;
    Draw();
    EXPECT_EQ(display_.renderer().stats().rasterised, 0);

    box.transform.localScale = {1.5f, 1.5f, 1};  // a new size does need pixels
    Draw();
    EXPECT_GE(display_.renderer().stats().rasterised, 1);
    // Checks the moved and enlarged box on screen, so the reuse counted above is not bought with a
    // stale picture.
    EXPECT_TRUE(Near(At({540 + 37, 1500}), 255, 0, 0));
}

// Bool() yields false and true, and the lambda turns them into readable suffixes, so a failure
// names the way of drawing it happened in.
INSTANTIATE_TEST_SUITE_P(Compositing, SceneRendererTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Baked" : "Modulated"; });

TEST(SceneRendererCompositingTest, BakedFramesMatchModulatedOnes) {
    // Fast paths of the software renderer (tints baked in, opaque middles filled, shadows
    // clipped to what shows) must give the picture the plain modulated drawing gives.
    Platform::Get().assetsDir = QUORVEL_SOURCE_DIR "/assets";
    auto root = SceneObject::CreateRoot("Canvas");
    // Adds a box with an optional shadow: a drop of (0, 0) means none. Boxes are drawn in the
    // order they are added, so later calls cover earlier ones.
    auto add = [&](Vec2 position, Vec2 size, Color color, float radius, Vec2 drop) -> Image& {
        SceneObject& o = SceneObject::Create("Box", *root);
        o.transform.localPosition = {position.x, position.y, 0};
        o.transform.size = size;
        Image& image = o.AddComponent<Image>();
        image.color = color;
        image.cornerRadius = radius;
        image.shadowEnabled = drop != Vec2{};
        image.shadowOffset = drop;
        image.shadowColor = Color::Rgb255(0, 0, 0, 0.3f);
        return image;
    };
    // Shadows dropped every way, behind opaque and translucent boxes.
    add({540, 960}, {1080, 1920}, Color::Rgb255(236, 240, 247), 0, {});
    add({540, 1400}, {1000, 800}, Color::White(), 44, {-8, -12});
    add({540, 1800}, {1080, 240}, Color::Rgb255(72, 96, 200), 0, {0, -12});
    // Translucent with a shadow: here the shadow shows through the box, so it cannot simply be cut
    // away under it as it can under an opaque one.
    add({250, 600}, {300, 300}, Color::Rgb255(200, 60, 60, 0.6f), 30, {8, 8});
    add({800, 600}, {300, 300}, Color::Rgb255(60, 200, 60, 0.5f), 0, {-8, 8});
    add({300, 900}, {400, 400}, Color::Rgb255(250, 250, 250), 40, {12, 10});
    add({800, 900}, {400, 400}, Color::Rgb255(90, 170, 90), 0, {-12, -10});
    SceneObject& text = SceneObject::Create("Text", *root);
    text.transform.localPosition = {540, 300, 0};
    text.transform.size = {900, 200};
    Label& label = text.AddComponent<Label>();
    label.text = "BAKED \xF0\x9F\x8D\x95";
    label.fontSize = 90;
    // Slightly see-through text next to an emoji brings both letter tinting and fading of
    // full-colour glyphs into the comparison.
    label.color = Color::Rgb255(40, 44, 60, 0.9f);

    // Two displays, each with its own renderer, so that the setting and the textures of one cannot
    // affect the other.
    HeadlessDisplay baked(540, 960), modulated(540, 960);
    baked.renderer().SetBaking(true);
    modulated.renderer().SetBaking(false);
    baked.Draw(*root);
    modulated.Draw(*root);
    int differing = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            if (!Near(baked.PixelAt(x, y), modulated.PixelAt(x, y).r, modulated.PixelAt(x, y).g,
                      modulated.PixelAt(x, y).b, 6))
                ++differing;
    // 540 x 960 / 1000 is 518 pixels, about one in a thousand, allowed to differ by more than 6 in
    // some channel, which leaves room for rounding along edges.
    EXPECT_LT(differing, 540 * 960 / 1000) << "pixels that differ between the two ways";
    // Two blank pictures would also match, so the baked one must have drawn something.
    EXPECT_GT(baked.renderer().stats().drawCalls, 0);
}

TEST(SceneRendererLetterboxTest, NothingSpillsOutsideTheCanvas) {
    HeadlessDisplay display(1000, 1000);  // a 1080 x 1440 canvas 750 pixels wide, from x = 125
    auto root = SceneObject::CreateRoot("Canvas");
    SceneObject& spill = SceneObject::Create("Spill", *root);
    // Centred on the canvas's left edge, the box reaches 300 units beyond it, about 208 pixels.
    // Both backdrop probes lie in that stretch on row 500, the middle of the box, so only clipping
    // to the canvas keeps them empty.
    spill.transform.localPosition = {0, 720, 0};
    spill.transform.size = {600, 600};
    spill.AddComponent<Image>().color = kRed;
    display.Draw(*root);
    EXPECT_TRUE(IsBackdrop(display.PixelAt(120, 500)));
    EXPECT_TRUE(IsBackdrop(display.PixelAt(5, 500)));
    // Five pixels right of the canvas edge at 125, where the box must show.
    EXPECT_TRUE(Near(display.PixelAt(130, 500), 255, 0, 0));
}

TEST(SceneRendererLetterboxTest, AWindowFillingBackgroundShowsBesideTheCanvasEvenUnderAScreen) {
    HeadlessDisplay display(1920, 1080);  // landscape: the canvas is 810 pixels wide, from 555
    auto root = SceneObject::CreateRoot("Canvas");
    auto Box = [](SceneObject& parent, Vec2 at, Vec2 size, Color color) -> Image& {
        SceneObject& o = SceneObject::Create("Box", parent);
        o.transform.localPosition = {at.x, at.y, 0};
        o.transform.size = size;
        Image& image = o.AddComponent<Image>();
        image.color = color;
        return image;
    };
    // Same size as the canvas, so it is the flag and not its rectangle that makes it reach the
    // margins.
    Box(*root, {540, 720}, {1080, 1440}, kBlue).fillsWindow = true;
    // It spans -500 to -100 units, columns 180 to 480 at 0.75 pixels a unit, all in the left
    // margin. The probe at (300, 540) would be red if it were drawn.
    Box(*root, {-300, 720}, {400, 400}, kRed);  // moved off the canvas: stays clipped
    for (bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "under a full-canvas screen" : "alone");
        // The second round adds an opaque screen to the same tree. It hides the background within
        // the canvas, yet the background cannot be skipped, since its margins are still in view.
        if (covered) Box(*root, {540, 720}, {1080, 1440}, kGreen);
        display.Draw(*root);
        EXPECT_TRUE(Near(display.PixelAt(5, 540), 0, 0, 255)) << "the left margin";
        EXPECT_TRUE(Near(display.PixelAt(1915, 5), 0, 0, 255)) << "the right margin";
        EXPECT_TRUE(Near(display.PixelAt(300, 540), 0, 0, 255)) << "nothing spills over it";
        EXPECT_TRUE(Near(display.PixelAt(960, 540), 0, covered ? 255 : 0, covered ? 0 : 255));
    }
}

// Confetti over a clipped list: what the game's effects and scroll views put on screen.
std::shared_ptr<SceneObject> ConfettiOverAList(Random& random, uint64_t seed) {
    // The caller must have made this same generator the platform's random source, since the effect
    // is handed none directly. Seeding before anything is built makes the whole scene depend on
    // the seed alone.
    random.Seed(seed);
    auto root = SceneObject::CreateRoot("Canvas");
    auto box = [](SceneObject& parent, Vec2 at, Vec2 size, Color color) -> SceneObject& {
        SceneObject& o = SceneObject::Create("Box", parent);
        o.transform.localPosition = {at.x, at.y, 0};
        o.transform.size = size;
        auto& image = o.AddComponent<Image>();
        image.color = color;
        image.cornerRadius = 20;
        return o;
    };
    SceneObject& list = box(*root, {540, 960}, {800, 1000}, Color::Rgb255(240, 240, 250));
    list.AddComponent<ClipRect>();
    // Rows reach from 560 above the list's centre to 700 below, while the list ends at 500 either
    // way. The first and seventh are cut by the clip, and the last, from -625 to -775, is hidden
    // wholly.
    for (int i = 0; i < 8; ++i)
        box(list, {0, 560.0f - 180 * i}, {700, 150}, Color::Rgb255(60 + 20 * i, 120, 200));
    SceneObject& burst = SceneObject::Create("Confetti", *root);
    burst.transform.localPosition = {540, 1200, 0};
    auto& effect = burst.AddComponent<ParticleEffect>();
    effect.bursts = {{0, 150}};
    effect.lifetime = {2, 3};
    effect.speed = {400, 1400};
    effect.spread = 360;
    effect.gravity = {0, -1200};
    effect.damping = 1;
    effect.size = {14, 28};
    effect.aspect = {0.4f, 0.7f};
    effect.rotation = {0, 360};
    effect.spin = {-400, 400};
    effect.palette = {kRed, kGreen, kBlue, Color::Rgb255(255, 200, 0)};
    effect.fadeOut = 0.3f;
    // Forty steps of a sixtieth are two thirds of a second, less than the shortest lifetime of 2,
    // so all 150 pieces are still alive when the scene is drawn.
    for (int i = 0; i < 40; ++i) effect.Simulate(1.0f / 60);
    return root;
}

// Takes two ways to read a pixel, so a display and a loaded picture can be compared alike. Both
// must cover 540 x 960; alpha plays no part, and a tolerance of 0 asks for equal colours.
int DifferingPixels(const std::function<SDL_Color(int, int)>& a,
                    const std::function<SDL_Color(int, int)>& b, int tolerance) {
    int differing = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            SDL_Color p = a(x, y), q = b(x, y);
            if (!Near(p, q.r, q.g, q.b, tolerance)) ++differing;
        }
    return differing;
}

TEST(SceneRendererParticlesTest, ASeededRunDrawsTheSameConfettiEveryTime) {
    Platform::Get().assetsDir = QUORVEL_SOURCE_DIR "/assets";
    Random random;
    // The platform holds a plain pointer and random is local to this test, so the old value has to
    // be put back before the function ends.
    Random* saved = Platform::Get().random;
    Platform::Get().random = &random;
    HeadlessDisplay first(540, 960), second(540, 960), other(540, 960);
    // Each call seeds the generator anew, so b does not continue where a stopped. That makes the
    // first two scenes equal, while the third starts from another seed.
    auto a = ConfettiOverAList(random, 5), b = ConfettiOverAList(random, 5),
         c = ConfettiOverAList(random, 6);
    first.Draw(*a);
    second.Draw(*b);
    other.Draw(*c);
    Platform::Get().random = saved;
    auto pixels = [](HeadlessDisplay& d) { return [&d](int x, int y) { return d.PixelAt(x, y); }; };
    // No tolerance at all, as both pictures come from the same code with the same numbers. The
    // next check shows that the seed does matter, so equality is not just confetti failing to
    // appear.
    EXPECT_EQ(DifferingPixels(pixels(first), pixels(second), 0), 0);
    EXPECT_GT(DifferingPixels(pixels(first), pixels(other), 0), 1000);
}

// A real window (the dummy video driver in tests, Xvfb or a desktop by hand) draws clips and
// particles as the offscreen display of scripted runs does.
TEST(SceneRendererWindowTest, AWindowDrawsClipsAndParticlesAsTheOffscreenDisplay) {
    Platform::Get().assetsDir = QUORVEL_SOURCE_DIR "/assets";
    // Opening a window may fail on a machine without a display, which is allowed here, so the log
    // is kept quiet for the attempt.
    Log::SetQuiet(true);
    std::string error;
    auto window = SdlDisplay::Open("clip test", error, 540, 960);
    Log::SetQuiet(false);
    // Pixel (x, y) has to mean the same place in both pictures, so a window whose drawable width
    // is not the 540 asked for is skipped like a missing one.
    if (!window || window->view().pixelWidth != 540) GTEST_SKIP() << "no 540 x 960 window here";
    Random random;
    Random* saved = Platform::Get().random;
    Platform::Get().random = &random;
    auto scene = ConfettiOverAList(random, 5);
    // The scene is fully simulated by now and drawing needs no random numbers, so the old source
    // can return before the draws.
    Platform::Get().random = saved;
    HeadlessDisplay offscreen(540, 960);
    offscreen.Draw(*scene);
    window->Draw(*scene);
    fs::path file =
        fs::temp_directory_path() / ("quorvel-window-test-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(window->SaveScreenshot(file.string()));
    SurfacePtr shot(IMG_Load(file.string().c_str()));
    // Removed before the assertion, so a picture that cannot be loaded does not leave its file
    // behind.
    fs::remove(file);
    ASSERT_TRUE(shot);
    // A loaded file may use any layout. Converting to 32 bits a pixel is what allows reading the
    // pixels as whole integers below.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    auto fromWindow = [&](int x, int y) {
        // The pitch is the length of a row in bytes and may include padding, so it, not the width,
        // gives the step: divided by 4 it counts pixels. With an unpadded row of 2160 bytes, this
        // is y * 540 + x.
        uint32_t p = static_cast<uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x];
        SDL_Color c;
        SDL_GetRGBA(p, rgba->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    };
    auto fromOffscreen = [&](int x, int y) { return offscreen.PixelAt(x, y); };
    // Up to 1036 pixels may differ by more than 8, a looser limit than between two offscreen
    // displays, since the window may draw through another SDL renderer.
    EXPECT_LT(DifferingPixels(fromWindow, fromOffscreen, 8), 540 * 960 / 500);
}

TEST(HeadlessDisplayTest, ScreenshotIsAReadablePngOfTheFrame) {
    HeadlessDisplay display;  // 1080 x 1920 by default
    EXPECT_FLOAT_EQ(display.view().scale, 1.0f);
    auto root = SceneObject::CreateRoot("Canvas");
    SceneObject& box = SceneObject::Create("Box", *root);
    // At a scale of 1 the box covers columns 50 to 150 and, since 1920 - 1820 = 100, rows 50 to
    // 150 as well. A picture saved upside down would have it near the bottom.
    box.transform.localPosition = {100, 1820, 0};  // top-left corner region
    box.transform.size = {100, 100};
    box.AddComponent<Image>().color = kRed;
    display.Draw(*root);

    fs::path file = fs::temp_directory_path() /
                    ("quorvel-screenshot-test-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(display.SaveScreenshot(file.string()));
    SurfacePtr shot(IMG_Load(file.string().c_str()));
    fs::remove(file);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 1080);
    EXPECT_EQ(shot->h, 1920);
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    auto pixel = [&](int x, int y) {
        uint32_t p = static_cast<uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x];
        SDL_Color c;
        SDL_GetRGBA(p, rgba->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    };
    EXPECT_TRUE(Near(pixel(100, 100), 255, 0, 0));
    EXPECT_TRUE(IsBackdrop(pixel(540, 960)));

    Log::SetQuiet(true);
    // The directory does not exist, so the file cannot be written; the call must report that
    // through its result. The log is quiet because the failure is expected.
    EXPECT_FALSE(display.SaveScreenshot("/nonexistent-dir/shot.png"));
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace quorvel
