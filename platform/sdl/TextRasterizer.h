#pragma once

#include <SDL2/SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/LruCache.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/TextRuns.h"

namespace quorvel {

enum class TextHAlign { Left, Center, Right };

// A label's text in pixels: plain text as white coverage (the label colour tints it when drawn)
// and, on a layer of its own, emoji in their own colours, which no tint may touch.
struct TextRaster {
    SurfacePtr text;   // null when the label is emoji only
    SurfacePtr emoji;  // null when it has none
    int width = 0;
    int height = 0;
};

// Lays out and rasterises labels with the Montserrat faces and the colour emoji font.
class TextRasterizer {
  public:
    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // Lines break at '\n' and, when wrapWidth > 0, between words to stay within it.
    // Returns an empty raster (width 0) when nothing can be drawn.
    TextRaster Rasterize(const std::string& text, const std::string& face, int pixelSize,
                         int wrapWidth, TextHAlign align, const std::string& fontsDir);

    // The file a face name is drawn with (under the fonts folder); null for an unknown face.
    static const char* FaceFile(const std::string& face);
    // Every file FaceFile names, once each.
    static std::vector<std::string> FaceFiles();
    static constexpr const char* EMOJI_FONT_PATH =
        "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

  private:
    struct Piece {
        TextRun run;
        int width = 0;
    };
    using Line = std::vector<Piece>;

    TTF_Font* Font(const std::string& path, int pixelSize);
    TTF_Font* EmojiFont();
    SDL_Surface* EmojiGlyph(const std::string& cluster);
    int Measure(TTF_Font* font, const TextRun& run, int lineHeight);
    std::vector<Line> Layout(const std::string& text, TTF_Font* font, int wrapWidth);
    void Compose(const std::vector<Line>& lines, TTF_Font* font, TextHAlign align, TextRaster& out);

    struct OpenFont {
        TTF_Font* font = nullptr;
        OpenFont() = default;
        explicit OpenFont(TTF_Font* f) : font(f) {}
        OpenFont(OpenFont&& o) noexcept : font(o.font) { o.font = nullptr; }
        OpenFont& operator=(OpenFont&&) = delete;
        ~OpenFont();
    };
    LruCache<OpenFont> fonts_{24, 24};
    // Whole font files: an open TTF_Font reads its glyphs from here, so these are never dropped
    // (there are only as many as the face table names).
    std::unordered_map<std::string, std::vector<char>> fontFiles_;
    LruCache<SurfacePtr> emojiGlyphs_{256, 64u << 20};
    TTF_Font* emojiFont_ = nullptr;
    bool emojiFontTried_ = false;
    std::unordered_set<std::string> reported_;
};

}  // namespace quorvel
