#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/LevelContent.h"
#include "platform/sdl/SdlHandles.h"

namespace quorvel {

class HeadlessDisplay;
class SceneObject;

// Draws puzzles and sprites to images the way the game draws them: the level screen's own
// layout, fonts and renderer, offscreen. A puzzle author sees a level, a pack or a whole set on
// one sheet without playing to it.
class LevelSheetRenderer {
  public:
    // scale: output pixels per canvas unit (1 = a 1080 x 1920 phone).
    LevelSheetRenderer(std::string contentDir, std::string assetsDir, float scale = 0.5f);
    ~LevelSheetRenderer();
    LevelSheetRenderer(const LevelSheetRenderer&) = delete;
    LevelSheetRenderer& operator=(const LevelSheetRenderer&) = delete;

    // Empty when the renderer is ready; else why not (no display, an unreadable layout).
    const std::string& error() const { return error_; }

    // The puzzle card as the level screen shows it (category line, card, picture), with the
    // caption underneath.
    SurfacePtr RenderLevel(const LevelContent& level, const std::string& caption);
    // The puzzle card as a blind solver sees it: no answer, but the answer slots the level
    // screen shows under the card (fixed characters filled in) and the word lengths, with
    // `label` to name the cell.
    SurfacePtr RenderBlindLevel(const LevelContent& level, const std::string& label);
    // One sprite on the light game background and on a dark one, with its name and size; the
    // shorter side of each tile is `tile` canvas units.
    SurfacePtr RenderSprite(const std::string& sprite, float tile = 180);
    // Cells in rows of `columns` under a title line; cells may differ in size.
    SurfacePtr Sheet(const std::vector<SurfacePtr>& cells, int columns, const std::string& title);

    // "12  ·  HEAD OVER / HEELS": the level's number (or other name) and its answer, the lines
    // split by a slash.
    static std::string Caption(const std::string& number, const LevelContent& level);
    // "4 4 / 5" for HEAD OVER / HEELS: the letters of each word, lines split by a slash.
    static std::string WordLengths(const LevelContent& level);
    static bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error);

  private:
    struct Scene;
    bool LoadScene();
    // Puts the level's picture on the card and its category above it.
    void ShowLevel(const LevelContent& level);
    // Draws the scene and copies out the canvas rectangle (canvas units, y up) given.
    SurfacePtr Capture(const SceneObject& root, float left, float bottom, float width,
                       float height);
    // A bare canvas with the game background, for sprite cells and titles.
    std::shared_ptr<SceneObject> PlainCanvas(SceneObject*& canvas);

    std::string contentDir_, assetsDir_;
    std::string savedAssetsDir_;  // the renderer draws from assetsDir_ while it lives
    float scale_;
    std::string error_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<Scene> scene_;
};

}  // namespace quorvel
