// A frame is a list of SDL calls: a display can tell a frame that would show nothing new, and
// draw only the area that changes. Whatever it skips, the pixels must be those of a full frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/SceneRenderer.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Red on the left and blue on the right, so turning or stretching the picture changes pixels
// inside it as well as at its edges.
constexpr const char* kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
    "<rect width='20' height='20' fill='#d03030'/><rect x='20' width='20' height='20' "
    "fill='#3050d0'/></svg>";

// Rows are compared one at a time because each surface has its own pitch, and any bytes between
// the end of a row and the next are not pixels. Both surfaces must hold four bytes per pixel.
// Checking the sizes first keeps memcmp within the rows of both.
bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch, a->w * 4u) != 0)
            return false;
    return true;
}

// A small scene of every kind of drawable: boxes (plain, rounded, shadowed), a picture, text
// and emoji, in a 540 x 960 output. Runs baked (software) and modulated (GPU-like).
class FrameChangesTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // The whole Platform is copied before its fields are changed, since Get() gives the shared
        // instance that other tests use too.
        saved_ = Platform::Get();
        // A parameterised test's name holds a slash, as in "Name/Baked", so this path is one level
        // deeper than it looks and needs create_directories. The process id keeps runs at the same
        // time apart.
        dir_ = fs::temp_directory_path() /
               ("quorvel-frames-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::create_directory_symlink(fs::path(QUORVEL_SOURCE_DIR) / "assets" / "fonts",
                                     dir_ / "fonts");
        // The temporary stream closes at the end of the statement, so the picture is fully on disk
        // before anything draws it.
        std::ofstream(dir_ / "pic.svg") << kSvg;
        Platform::Get().assetsDir = dir_.string();
        Log::SetQuiet(true);
        root_ = SceneObject::CreateRoot("Canvas");
        // The background is 1080 x 1920 units, twice the output's 540 x 960 pixels on each axis.
        Box({540, 960}, {1080, 1920}, Color::Rgb255(240, 245, 247));
        card_ = &Box({540, 1200}, {800, 500}, Color::White(), 40);
        card_->image()->shadowEnabled = true;
        card_->image()->shadowColor = Color::Rgb255(20, 30, 60, 0.3f);
        picture_ = &Box({300, 600}, {240, 120}, Color::White());
        picture_->image()->sprite = "pic.svg";
        text_ = &Box({540, 400}, {900, 160}, Color::Clear());
        auto& label = text_->AddComponent<Label>();
        label.text = "STEADY \xF0\x9F\x98\x80";
        label.fontSize = 90;
        label.color = Color::Rgb255(40, 40, 60);
        // A radius of 30 on a 60 x 60 box rounds it into a full circle.
        dot_ = &Box({900, 300}, {60, 60}, Color::Rgb255(30, 160, 90), 30);
    }
    void TearDown() override {
        root_.reset();
        Platform::Get() = saved_;
        // remove_all deletes the fonts link itself and does not follow it, so the fonts in the
        // source tree stay.
        fs::remove_all(dir_);
    }
    // The reference points into the tree under root_, so the pointers that SetUp keeps are good
    // only until TearDown resets root_.
    SceneObject& Box(Vec2 at, Vec2 size, Color color, float radius = 0) {
        SceneObject& o = SceneObject::Create("Box", *root_);
        o.transform.localPosition = {at.x, at.y, 0};
        o.transform.size = size;
        auto& image = o.AddComponent<Image>();
        image.color = color;
        image.cornerRadius = radius;
        return o;
    }
    // Baking is chosen before the first draw. Each call makes a new renderer with no earlier frame
    // to compare against, which is what lets a second display serve as the full-frame reference.
    std::unique_ptr<HeadlessDisplay> Display() {
        auto d = std::make_unique<HeadlessDisplay>(540, 960);
        d->renderer().SetBaking(GetParam());
        return d;
    }

    Platform saved_;
    fs::path dir_;
    std::shared_ptr<SceneObject> root_;
    SceneObject *card_ = nullptr, *picture_ = nullptr, *text_ = nullptr, *dot_ = nullptr;
};

// PrepareFrame compares the scene with the last frame and returns whether there is anything to
// draw; RunFrame then draws it, with true asking for the changed area only.
TEST_P(FrameChangesTest, AFrameThatLooksTheSameIsToldApart) {
    auto d = Display();
    SceneRenderer& r = d->renderer();
    EXPECT_TRUE(r.PrepareFrame(*root_, d->view())) << "the first frame always draws";
    r.RunFrame(false);
    EXPECT_FALSE(r.PrepareFrame(*root_, d->view()));
    dot_->transform.localPosition.x += 0.2f;  // less than a pixel: the same calls
    EXPECT_FALSE(r.PrepareFrame(*root_, d->view()));
    // The dot has gone from 900 to 900.2 and now to 930.2, far enough to alter the calls.
    dot_->transform.localPosition.x += 30;
    EXPECT_TRUE(r.PrepareFrame(*root_, d->view()));
    r.RunFrame(true);
    // A frame drawn in part must become the new basis for comparison, just as a full one does.
    EXPECT_FALSE(r.PrepareFrame(*root_, d->view()));
    text_->label()->text = "CHANGED";
    EXPECT_TRUE(r.PrepareFrame(*root_, d->view()));
}

// The changes add up: each is made on top of those before it, and one display is updated in part
// through all eight. Pixels left stale by an early step can therefore still show up in a later
// comparison.
TEST_P(FrameChangesTest, DrawingOnlyWhatChangedGivesTheFullFramesPixels) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a box moves",
         [&] {
             // The dot goes from (900, 300) to (700, 440), so the place it left must be repaired
             // as well as the new one drawn.
             dot_->transform.localPosition += Vec3{-200, 140, 0};
         }},
        {"a colour changes", [&] { card_->image()->color = Color::Rgb255(250, 230, 120); }},
        {"a picture turns", [&] { picture_->transform.localEulerAngles.z = 17; }},
        {"a picture grows",
         [&] {
             picture_->transform.localScale = {1.3f, 1.3f, 1};
         }},
        {"text changes", [&] { text_->label()->text = "NEW WORDS"; }},
        {"a shadow goes", [&] { card_->image()->shadowEnabled = false; }},
        {"something hides", [&] { card_->SetActive(false); }},
        {"something appears",
         [&] { SceneObject::Create("Late", *root_).AddComponent<Image>().color = Color::Black(); }},
    };
    auto partial = Display();
    // A full first frame gives the partial display something to update.
    partial->Draw(*root_);
    for (const auto& [what, change] : changes) {
        change();
        SceneRenderer& r = partial->renderer();
        // An assertion, because going on after an unseen change would compare a frame that was
        // never prepared.
        ASSERT_TRUE(r.PrepareFrame(*root_, partial->view())) << what;
        r.RunFrame(true);
        auto full = Display();
        full->Draw(*root_);
        EXPECT_TRUE(SamePixels(partial->surface(), full->surface())) << what;
    }
}

TEST_P(FrameChangesTest, TheOverlayDrawsOverTheFrameAndGoesAgain) {
    auto d = Display();
    d->Draw(*root_);
    // A copy is needed because the display draws its next frames into its own surface.
    SurfacePtr plain(SDL_DuplicateSurface(d->surface()));
    d->SetOverlay("frame 1.25 ms\ndrawn items 12");
    d->Draw(*root_);
    EXPECT_FALSE(SamePixels(d->surface(), plain.get()));
    SDL_Color corner = d->PixelAt(2, 2);
    // The three channels must sum to less than 360. The bare background, 240 + 245 + 247 = 732,
    // would fail.
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 120) << "a dark box at the top left";
    d->SetOverlay("");
    // The scene is the same in all three draws, so the overlay's going must count as a change by
    // itself, and the pixels beneath it must be restored.
    d->Draw(*root_);
    EXPECT_TRUE(SamePixels(d->surface(), plain.get()));
}

INSTANTIATE_TEST_SUITE_P(Compositing, FrameChangesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Baked" : "Modulated"; });

// The raster cache: a second renderer (a second start) draws the same pixels from the disk
// without making any picture, text or bake again.
TEST(RendererDiskCacheTest, ASecondStartDrawsTheSamePixelsFromTheCache) {
    // There is no fixture here, so the test saves Platform itself and puts it back at the end.
    Platform saved = Platform::Get();
    fs::path dir = fs::temp_directory_path() / ("quorvel-disk-cache-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Only the assets folder is made here; whatever is later found under "cache" was put there by
    // drawing.
    fs::create_directories(dir / "assets");
    fs::create_directory_symlink(fs::path(QUORVEL_SOURCE_DIR) / "assets" / "fonts",
                                 dir / "assets" / "fonts");
    std::ofstream(dir / "assets" / "pic.svg") << kSvg;
    Platform::Get().assetsDir = (dir / "assets").string();
    Platform::Get().cacheDir = (dir / "cache").string();
    Log::SetQuiet(true);
    auto root = SceneObject::CreateRoot("Canvas");
    // Returns the image so that a caller can switch its shadow on in the same statement.
    auto box = [&](Vec2 at, Vec2 size, Color c, float radius, const char* sprite) -> Image& {
        SceneObject& o = SceneObject::Create("Box", *root);
        o.transform.localPosition = {at.x, at.y, 0};
        o.transform.size = size;
        auto& image = o.AddComponent<Image>();
        image.color = c;
        image.cornerRadius = radius;
        image.sprite = sprite;
        return image;
    };
    box({540, 960}, {1080, 1920}, Color::Rgb255(240, 245, 247), 0, "");
    box({540, 1200}, {800, 500}, Color::Rgb255(250, 250, 255), 40, "").shadowEnabled = true;
    box({300, 600}, {240, 120}, Color::White(), 0, "pic.svg").shadowEnabled = true;
    auto& label = SceneObject::Create("Text", *root).AddComponent<Label>();
    label.object().transform.localPosition = {540, 400, 0};
    label.object().transform.size = {900, 160};
    label.text = "CACHED \xF0\x9F\x98\x80";
    label.fontSize = 80;

    SurfacePtr cold;
    for (int run = 0; run < 2; ++run) {
        // A new display for each pass, so the second has none of the first renderer's pictures in
        // memory.
        HeadlessDisplay display(540, 960);
        display.Draw(*root);
        if (run == 0) {
            cold.reset(SDL_DuplicateSurface(display.surface()));
            EXPECT_FALSE(fs::is_empty(dir / "cache"));
        } else {
            EXPECT_TRUE(SamePixels(display.surface(), cold.get()));
        }
    }
    // A damaged file is made again, with the same pixels.
    for (const auto& e : fs::recursive_directory_iterator(dir / "cache"))
        if (e.is_regular_file()) fs::resize_file(e.path(), fs::file_size(e.path()) / 2);
    // Every cached file has just been cut to half its length, so this third display meets only
    // truncated ones.
    HeadlessDisplay display(540, 960);
    display.Draw(*root);
    EXPECT_TRUE(SamePixels(display.surface(), cold.get()));
    root.reset();
    Platform::Get() = saved;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quorvel
