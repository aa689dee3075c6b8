/*
 * Draws levels and sprites offscreen, cuts each out as its own image cell and packs the cells into
 * one sheet. Level cells share a scene that is loaded from the layout on first use and altered for
 * each level, while sprite cells and the sheet's title are drawn on a throwaway canvas. Both kinds
 * go through Capture, Sheet arranges the finished cells and SavePng writes a surface to disk. A
 * failed setup or layout load stays in error_, and from then on the render calls and Sheet return
 * null.
 */
#include "app/LevelSheetRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "app/CatalogueBuilder.h"
#include "app/LayoutLoader.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/Utf8.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/VectorRasterizer.h"
#include "play/InputPanel.h"
#include "play/PuzzlePanel.h"

namespace quorvel {

namespace {

constexpr Color kNavy = Color::Rgb255(46, 58, 89);
constexpr Color kGrey = Color::Rgb255(138, 147, 163);
// Capture fills its cells with the same 240, 245, 247, so the two must change together.
constexpr Color kBackground = Color::Rgb255(240, 245, 247);
constexpr Color kSheetBackground = Color::Rgb255(222, 229, 234);
// Room the level cell keeps around the puzzle card: the category line above, the caption below.
constexpr float kCellSide = 40, kCellTop = 100, kCellBottom = 130;
// Sprite cells: two tiles side by side, the name underneath.
constexpr float kSpriteCellMinWidth = 420, kSpriteLabels = 100;
constexpr int kGap = 12;           // pixels between sheet cells
constexpr Vec2 kSlotSize{62, 82};  // an answer slot, as the layout's template draws it

// Wrapping is always on, so long text folds to the width of `size`. The reference is good only
// until the new object is destroyed.
Label& AddLabel(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size,
                float fontSize, Color color, const std::string& face = "bold") {
    SceneObject& o = SceneObject::Create(name, parent);
    o.transform.localPosition = {position.x, position.y, 0};
    o.transform.size = size;
    Label& label = o.AddComponent<Label>();
    label.fontSize = fontSize;
    label.color = color;
    label.face = face;
    label.wrap = true;
    return label;
}

Image& AddImage(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size, Color color,
                float radius = 0) {
    SceneObject& o = SceneObject::Create(name, parent);
    o.transform.localPosition = {position.x, position.y, 0};
    o.transform.size = size;
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.cornerRadius = radius;
    image.raycastTarget = false;
    return image;
}

// The pivot is the bottom left corner, so positions under the root run from 0 to the canvas width
// and height. That is why each canvas is placed at half of both, and why Capture can take plain
// canvas coordinates.
std::shared_ptr<SceneObject> NewRoot() {
    auto root = SceneObject::CreateRoot("Scene");
    root->transform.size = {CanvasView::kCanvasWidth, CanvasView::kCanvasHeight};
    root->transform.pivot = {0, 0};
    return root;
}

}  // namespace

// The level screen's layout, loaded once, with everything but the puzzle card switched off.
struct LevelSheetRenderer::Scene {
    // Keeps the tree alive; the raw pointers below lead into it.
    std::shared_ptr<SceneObject> root;
    SceneObject* panel = nullptr;
    SceneObject* levels = nullptr;
    // Null until the first ShowLevel, then replaced by each later one.
    SceneObject* level = nullptr;
    Label* caption = nullptr;
    PuzzlePanel* puzzle = nullptr;
};

LevelSheetRenderer::LevelSheetRenderer(std::string contentDir, std::string assetsDir, float scale)
    : contentDir_(std::move(contentDir)),
      assetsDir_(std::move(assetsDir)),
      scale_(std::clamp(scale, 0.1f, 2.0f)) {
    // Kept for the destructor to put back. When two renderers are alive the later one must go
    // first, or the earlier one's folder would be left in place.
    savedAssetsDir_ = Platform::Get().assetsDir;
    Platform::Get().assetsDir = assetsDir_;
    // The display holds exactly one canvas, at scale_ pixels per canvas unit, so 0.5 halves both
    // sides. Anything captured has to lie within that canvas to be seen.
    display_ = std::make_unique<HeadlessDisplay>(
        static_cast<int>(std::lround(CanvasView::kCanvasWidth * scale_)),
        static_cast<int>(std::lround(CanvasView::kCanvasHeight * scale_)));
    if (!display_->ok()) error_ = "cannot make an offscreen display";
}

LevelSheetRenderer::~LevelSheetRenderer() {
    // The scene goes while the platform still points at this renderer's assets.
    if (scene_ && scene_->root) scene_->root->Destroy();
    Platform::Get().assetsDir = savedAssetsDir_;
}

bool LevelSheetRenderer::LoadScene() {
    // Loaded once and reused. scene_ is set only at the very end, so a scene that failed a check
    // is never drawn.
    if (scene_) return true;
    auto scene = std::make_unique<Scene>();
    scene->root = NewRoot();
    std::string layout = contentDir_ + "/layouts/scene.json";
    std::string error;
    // The loader gets no assets folder, so it checks no sprites and a missing picture does not
    // stop the load.
    if (!LayoutLoader().LoadFile(layout, *scene->root, error)) {
        error_ = error;
        return false;
    }
    SceneObject* canvas = scene->root->Find("Canvas");
    scene->panel = canvas ? canvas->Find("PuzzlePanel") : nullptr;
    scene->levels = scene->panel ? scene->panel->Find("Levels") : nullptr;
    Label* category = nullptr;
    if (scene->panel)
        if (SceneObject* o = scene->panel->Find("puzzleCategoryText"))
            category = o->GetComponent<Label>();
    if (!scene->levels || !category) {
        error_ = layout + ": needs Canvas/PuzzlePanel with Levels and puzzleCategoryText";
        return false;
    }
    canvas->transform.localPosition = {CanvasView::kCanvasWidth / 2, CanvasView::kCanvasHeight / 2,
                                       0};
    // Only the puzzle shows: other screens would cover it, and the answer slots are the
    // caption's job.
    for (const auto& child : canvas->children())
        child->SetActive(child->name == "Background" || child->name == "PuzzlePanel");
    for (const auto& child : scene->panel->children())
        child->SetActive(child->name == "PuzzleCard" || child->name == "puzzleCategoryText" ||
                         child->name == "Levels");

    // The label is 110 units tall, leaving 20 units free in the 130-unit strip that kCellBottom
    // keeps under the panel.
    scene->caption = &AddLabel(*scene->panel, "Caption", {0, 0},
                               {scene->panel->transform.size.x, kCellBottom - 20}, 40, kNavy);
    scene->caption->object().transform.anchor = {0.5f, 0};
    scene->caption->object().transform.SetAnchoredPosition({0, -kCellBottom / 2});
    // The game's own category rule (idioms and sayings show as PHRASE).
    scene->puzzle = &SceneObject::Create("CategoryRule", *scene->root).AddComponent<PuzzlePanel>();
    // The only reference set on this component, because SetLevelCategoryName is the only thing
    // asked of it here. The level's own parts come from CatalogueBuilder.
    scene->puzzle->puzzleCategoryText = category;
    scene_ = std::move(scene);
    return true;
}

// Needs a scene, so callers run LoadScene first. The level stays in the scene after the call and
// is removed by the next one.
void LevelSheetRenderer::ShowLevel(const LevelContent& level) {
    Scene& s = *scene_;
    if (s.level) {
        // The old level is removed before the next is built, or both would be drawn in the same
        // place.
        s.level->Destroy();
        s.levels->PurgeDestroyed();
    }
    s.level = &CatalogueBuilder::BuildLevelObject(level, "Level", *s.levels);
    // As the controller loads a level: parts on, vector art with its drop shadow.
    for (const auto& child : s.level->children()) {
        child->SetActive(true);
        if (auto* image = child->GetComponent<Image>(); image && image->isVector()) {
            image->shadowEnabled = true;
            image->shadowOffset = {0, -4};
            image->shadowColor = Color::Black();
        }
    }
    s.puzzle->SetLevelCategoryName(level.category);
}

// Shows the answer through its caption; RenderBlindLevel is the form that hides it.
SurfacePtr LevelSheetRenderer::RenderLevel(const LevelContent& level, const std::string& caption) {
    if (!error_.empty() || !LoadScene()) return nullptr;
    Scene& s = *scene_;
    ShowLevel(level);
    s.caption->text = caption;

    const Transform& t = s.panel->transform;
    // The panel's bottom left corner lies at minus pivot times size from its own origin: a width
    // of 800 with a pivot of 0.5 gives -400. The margins are then added in canvas units, which
    // relies on the panel being drawn at scale 1.
    Vec2 bottomLeft = t.LocalToWorld({-t.pivot.x * t.size.x, -t.pivot.y * t.size.y});
    return Capture(*s.root, bottomLeft.x - kCellSide, bottomLeft.y - kCellBottom,
                   t.size.x + 2 * kCellSide, t.size.y + kCellTop + kCellBottom);
}

SurfacePtr LevelSheetRenderer::RenderBlindLevel(const LevelContent& level,
                                                const std::string& label) {
    if (!error_.empty() || !LoadScene()) return nullptr;
    Scene& s = *scene_;
    ShowLevel(level);
    // The scene is shared, so a caption left by RenderLevel would otherwise give the answer away.
    s.caption->text = "";

    // The slot rows as the input panel lays them out, below the card.
    const Transform& t = s.panel->transform;
    const float rows = static_cast<float>(level.puzzleLines.size());
    // Grows with the number of lines, so blind cells differ in height. With a line spacing of 100,
    // two lines take 220 units.
    const float slotsHeight = rows * InputPanel::kLineSpacing + 20;
    SceneObject& slots = SceneObject::Create("BlindSlots", *s.panel);
    slots.transform.anchor = {0.5f, 0};
    slots.transform.SetAnchoredPosition({0, -30});
    for (size_t i = 0; i < level.puzzleLines.size(); ++i) {
        const std::vector<std::string> chars = Utf8::Characters(level.puzzleLines[i]);
        // Centres the row, counting 35 units either side for each character. Letters are placed
        // one pitch after x, hence the extra -35: with a pitch of 70, three letters start from
        // -140 and land on -70, 0 and 70.
        float x = -35 * static_cast<float>(chars.size()) - 35;
        // Half a slot down, so the first row's top edge meets the container's origin; later rows
        // follow one line spacing apart.
        const float y = -kSlotSize.y / 2 - InputPanel::kLineSpacing * static_cast<float>(i);
        for (const std::string& ch : chars) {
            // A space takes the room of a letter but draws nothing, which leaves a gap between
            // words.
            if (ch == " ") {
                x += InputPanel::kLetterPitch;
            } else if (Utf8::IsLetter(ch)) {
                Image& slot = AddImage(slots, "Slot", {x + InputPanel::kLetterPitch, y}, kSlotSize,
                                       Color::White(), 12);
                slot.shadowEnabled = true;
                slot.shadowOffset = {0, -4};
                slot.shadowColor = Color::Rgb255(0, 0, 0, 0.18f);
                x += InputPanel::kLetterPitch;
            } else {
                // Characters that are neither letters nor spaces are printed as they are, since
                // they are part of the puzzle's shape and not of the answer to be guessed. They
                // advance by their own pitch.
                AddLabel(slots, "Fixed",
                         {x + InputPanel::kFixedPitch + InputPanel::OffsetForSpecialChar(ch), y},
                         {40, kSlotSize.y}, 56, kNavy)
                    .text = ch;
                x += InputPanel::kFixedPitch;
            }
        }
    }
    const float labelHeight = 70;
    Label& name = AddLabel(slots, "Label", {0, -slotsHeight - labelHeight / 2},
                           {t.size.x, labelHeight}, 40, kNavy);
    name.text = label + "  \xC2\xB7  " + WordLengths(level);

    Vec2 bottomLeft = t.LocalToWorld({-t.pivot.x * t.size.x, -t.pivot.y * t.size.y});
    // Adds up what lies under the panel: the 30-unit gap above the slots, the slots, the label and
    // 20 units of margin. With slots of 220 units that is 340.
    const float below = 30 + slotsHeight + labelHeight + 20;
    SurfacePtr cell = Capture(*s.root, bottomLeft.x - kCellSide, bottomLeft.y - below,
                              t.size.x + 2 * kCellSide, t.size.y + kCellTop + below);
    // Must follow Capture, which draws the live tree. Without this step the slots would appear in
    // the next level's cell too.
    slots.Destroy();
    s.panel->PurgeDestroyed();
    return cell;
}

// The caller holds the returned root for as long as it uses `canvas`, which points into it.
std::shared_ptr<SceneObject> LevelSheetRenderer::PlainCanvas(SceneObject*& canvas) {
    auto root = NewRoot();
    canvas = &SceneObject::Create("Canvas", *root);
    canvas->transform.size = {CanvasView::kCanvasWidth, CanvasView::kCanvasHeight};
    canvas->transform.localPosition = {CanvasView::kCanvasWidth / 2, CanvasView::kCanvasHeight / 2,
                                       0};
    // Added before anything the callers put on the canvas, so it lies behind their tiles and
    // labels.
    AddImage(*canvas, "Background", {0, 0}, canvas->transform.size, kBackground);
    return root;
}

// Needs no layout, so it works without LoadScene.
SurfacePtr LevelSheetRenderer::RenderSprite(const std::string& sprite, float tile) {
    if (!error_.empty()) return nullptr;
    Vec2 natural{};
    std::string size;
    // Only vector files are measured. For others `natural` stays zero, which gives a square tile
    // and an empty size line.
    if (sprite.ends_with(".svg")) {
        VectorRasterizer vectors;
        size = vectors.IntrinsicSize(assetsDir_ + "/" + sprite, natural)
                   ? std::to_string(std::lround(natural.x)) + " x " +
                         std::to_string(std::lround(natural.y))
                   : "NOT READABLE";
    }
    // Tiles take the sprite's shape, so wide banners and tall backgrounds show as large as
    // square icons; both tiles and the labels must fit on the canvas.
    float aspect =
        natural.x > 0 && natural.y > 0 ? std::clamp(natural.x / natural.y, 0.4f, 2.5f) : 1.0f;
    // `tile` is the length of the shorter side. A 400 x 100 picture has its ratio of 4 cut to 2.5,
    // so a tile of 200 becomes 500 x 200; a ratio of 0.5 gives 200 x 400.
    Vec2 box = aspect >= 1 ? Vec2{tile * aspect, tile} : Vec2{tile, tile / aspect};
    // Only ever shrinks, and by one factor for both sides so the shape is kept. The 80 and 40
    // units leave room for the margins added just below.
    float fit = std::min({1.0f, (CanvasView::kCanvasWidth - 80) / (2 * box.x),
                          (CanvasView::kCanvasHeight - kSpriteLabels - 40) / box.y});
    box = {box.x * fit, box.y * fit};
    // The 60 units are 20 at the left, 20 between the tiles and 20 at the right. The minimum keeps
    // room for the name under narrow tiles.
    const float width = std::max(kSpriteCellMinWidth, 2 * box.x + 60);
    const float height = box.y + kSpriteLabels + 20;

    SceneObject* canvas = nullptr;
    auto root = PlainCanvas(canvas);
    // Places the tiles 20 units under the cell's top edge. For a box 200 high the cell is 320, so
    // the centre is at 160 - 20 - 100 = 40 and the lowest 100 units stay free for the two labels.
    const float tileY = height / 2 - 20 - box.y / 2;
    for (int dark = 0; dark < 2; ++dark) {
        float x = (dark ? 1 : -1) * (box.x / 2 + 10);
        AddImage(*canvas, "Tile", {x, tileY}, box, dark ? kNavy : Color::White(), 24);
        // The picture is inset by 8% of the shorter side all round, so the margin is equal on both
        // axes: a 500 x 200 tile holds 468 x 168.
        Image& art = AddImage(
            *canvas, "Sprite", {x, tileY},
            {box.x - 0.16f * std::min(box.x, box.y), box.y - 0.16f * std::min(box.x, box.y)},
            Color::White());
        art.sprite = sprite;
    }
    std::string name = sprite.starts_with("sprites/") ? sprite.substr(8) : sprite;
    AddLabel(*canvas, "Name", {0, -height / 2 + 62}, {width - 20, 40}, 26, kNavy).text = name;
    AddLabel(*canvas, "Size", {0, -height / 2 + 24}, {width - 20, 32}, 22, kGrey, "regular").text =
        size;
    SurfacePtr cell = Capture(*root, CanvasView::kCanvasWidth / 2 - width / 2,
                              CanvasView::kCanvasHeight / 2 - height / 2, width, height);
    root->Destroy();
    return cell;
}

// Takes a rectangle in canvas units and returns a new surface that the caller owns, or null if it
// cannot be made. The display is drawn over on each call, so the pixels are copied out before
// returning.
SurfacePtr LevelSheetRenderer::Capture(const SceneObject& root, float left, float bottom,
                                       float width, float height) {
    display_->Draw(root);
    CanvasView view = display_->view();
    // Canvas heights grow upward and pixel rows downward, so the top edge, bottom plus height,
    // becomes the first row.
    Vec2 topLeft = view.CanvasToPixel({left, bottom + height});
    SDL_Rect from{static_cast<int>(std::lround(topLeft.x)),
                  static_cast<int>(std::lround(topLeft.y)),
                  static_cast<int>(std::lround(width * view.scale)),
                  static_cast<int>(std::lround(height * view.scale))};
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, from.w, from.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    // The blit clips to the display, so any part of the rectangle beyond it keeps this fill.
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, 240, 245, 247, 255));
    // Pixels are copied as they are, alpha included, instead of being blended over the fill.
    SDL_SetSurfaceBlendMode(display_->surface(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(display_->surface(), &from, out.get(), nullptr);
    return out;
}

SurfacePtr LevelSheetRenderer::Sheet(const std::vector<SurfacePtr>& cells, int columns,
                                     const std::string& title) {
    if (!error_.empty()) return nullptr;
    // At least one column, as the count is used as a divisor below.
    columns = std::max(columns, 1);
    // Rounds up: 7 cells in 3 columns need 3 rows.
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    std::vector<int> widths(columns, 0), heights(std::max(rows, 1), 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        // A cell that failed to render takes no size but keeps its index, so the cells after it
        // stay in their places.
        if (!cells[i]) continue;
        int& w = widths[i % columns];
        int& h = heights[i / columns];
        w = std::max(w, cells[i]->w);
        h = std::max(h, cells[i]->h);
    }

    // The title is drawn as the game draws labels, on a canvas-wide strip.
    SurfacePtr titleStrip;
    if (!title.empty()) {
        SceneObject* canvas = nullptr;
        auto root = PlainCanvas(canvas);
        // A sheet is wider than the canvas, so a long title wraps rather than run off.
        Label& label =
            AddLabel(*canvas, "Title", {0, 0}, {CanvasView::kCanvasWidth - 40, 130}, 38, kNavy);
        label.alignment = TextAlign::MiddleLeft;
        label.text = title;
        // A strip 150 units high around the middle of the canvas, where the label is. If the
        // capture fails the sheet is made without a title.
        titleStrip =
            Capture(*root, 0, CanvasView::kCanvasHeight / 2 - 75, CanvasView::kCanvasWidth, 150);
        root->Destroy();
    }

    // One gap before the first cell and one after each: columns of 100 and 200 pixels give 12 +
    // 112 + 212 = 336.
    int sheetWidth = kGap, sheetHeight = kGap + (titleStrip ? titleStrip->h : 0);
    for (int w : widths) sheetWidth += w + kGap;
    for (int h : heights) sheetHeight += h + kGap;
    // A sheet with few columns is widened so the title is not cut off.
    if (titleStrip) sheetWidth = std::max(sheetWidth, titleStrip->w);
    SurfacePtr sheet(
        SDL_CreateRGBSurfaceWithFormat(0, sheetWidth, sheetHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!sheet) return nullptr;
    // Colour channels run from 0 to 1 here and are scaled to bytes in the sheet's own pixel
    // format, fully opaque.
    auto fill = [&](Color c) {
        return SDL_MapRGBA(sheet->format, static_cast<Uint8>(c.r * 255),
                           static_cast<Uint8>(c.g * 255), static_cast<Uint8>(c.b * 255), 255);
    };
    SDL_FillRect(sheet.get(), nullptr, fill(kSheetBackground));
    int top = kGap;
    if (titleStrip) {
        SDL_Rect to{0, 0, titleStrip->w, titleStrip->h};
        // Covers the full width, so the title's background carries on past the end of the strip on
        // a wide sheet.
        SDL_Rect band{0, 0, sheetWidth, titleStrip->h};
        SDL_FillRect(sheet.get(), &band, fill(kBackground));
        SDL_SetSurfaceBlendMode(titleStrip.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(titleStrip.get(), nullptr, sheet.get(), &to);
        top += titleStrip->h;
    }
    // Each row is as tall as its tallest cell and each column as wide as its widest; cells sit at
    // the top left of their place.
    for (int r = 0, y = top; r < rows; y += heights[r] + kGap, ++r) {
        for (int c = 0, x = kGap; c < columns; x += widths[c] + kGap, ++c) {
            size_t i = static_cast<size_t>(r * columns + c);
            // Covers both a last row that is not full and cells that failed. The steps are in the
            // loop headers, so x still moves on.
            if (i >= cells.size() || !cells[i]) continue;
            SDL_Rect to{x, y, cells[i]->w, cells[i]->h};
            SDL_SetSurfaceBlendMode(cells[i].get(), SDL_BLENDMODE_NONE);
            SDL_BlitSurface(cells[i].get(), nullptr, sheet.get(), &to);
        }
    }
    return sheet;
}

// Joins the answer's lines with " / ": number "12" with the lines RED and HANDED reads 12, a dot,
// then RED / HANDED.
std::string LevelSheetRenderer::Caption(const std::string& number, const LevelContent& level) {
    std::string answer;
    for (const std::string& line : level.puzzleLines)
        answer += (answer.empty() ? "" : " / ") + line;
    std::string caption = number + "  \xC2\xB7  " + answer;
    if (level.difficulty == 1 || level.difficulty == 2) caption += "  (HARD)";
    return caption;
}

// Gives the letter counts without the letters, for the label of a blind cell: the lines RED and
// HANDED become "3 / 6".
std::string LevelSheetRenderer::WordLengths(const LevelContent& level) {
    std::string out;
    for (const std::string& line : level.puzzleLines) {
        if (!out.empty()) out += " / ";
        // A hyphen joins the lengths as it joins the words (RED-HANDED is 3-6); other fixed
        // characters show in the slots and add no letter.
        int letters = 0;
        std::string joiner;
        auto endWord = [&](const std::string& next) {
            // The joiner is written only when a further word follows, so separators at the end of
            // a line leave no trace. For RED-HANDED the hyphen writes "3" and is remembered, and
            // the end of the line writes "-6".
            if (letters > 0) out += joiner + std::to_string(letters);
            // Separators before the first word are dropped, and of several in a row the last one
            // counts: "A - B" gives "1 1".
            joiner = letters > 0 || !joiner.empty() ? next : "";
            letters = 0;
        };
        for (const std::string& ch : Utf8::Characters(line)) {
            if (ch == " ")
                endWord(" ");
            else if (ch == "-")
                endWord("-");
            else if (Utf8::IsLetter(ch))
                ++letters;
        }
        endWord("");
    }
    return out;
}

// Does not take over the surface. A null one, as the render calls return on failure, is reported
// as an error.
bool LevelSheetRenderer::SavePng(SDL_Surface* surface, const std::string& path,
                                 std::string& error) {
    if (!surface) {
        error = path + ": nothing to save";
        return false;
    }
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        error = path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace quorvel
