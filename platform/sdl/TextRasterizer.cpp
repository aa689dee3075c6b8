/*
 * Turns a label's string into pixels, keeping plain text and emoji on separate layers. Rasterize
 * picks the face's file and opens it through Font, Layout cuts the string into measured lines, and
 * Compose places those lines on the layers. Layout and Compose both ask EmojiGlyph whether an
 * emoji has a picture, so the width measured for a piece matches the way it is drawn. Opened
 * fonts, font file bytes, emoji pictures and the list of problems already logged live in the
 * object and are shared by successive calls.
 */
#include "platform/sdl/TextRasterizer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <SDL2/SDL_image.h>

#include "platform/Platform.h"
#endif

#include "platform/Log.h"
#include "platform/sdl/EmojiFiles.h"
#include "platform/sdl/Pixels.h"
#include "platform/sdl/SdlLibraries.h"

namespace quorvel {

namespace {

// The colour emoji font is a bitmap font with a single strike.
constexpr int kEmojiStrike = 109;
// Larger requests are opened at this size, so asking for 3000 gives a raster made at 1024 and the
// caller gets fewer pixels than it asked for.
constexpr int kMaxPixelSize = 1024;
constexpr SDL_Color kWhite{255, 255, 255, 255};

// Only ever asked once a font is open, so the library is loaded.
const TtfCalls& Ttf() {
    return *SdlLibraries::Ttf();
}

// Takes ownership of s in every case: it is either wrapped as it is or freed after conversion, so
// the caller must not touch it again. A null input or a failed conversion gives null.
SurfacePtr ToArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return SurfacePtr(s);
    SurfacePtr converted(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(s);
    return converted;
}

// Adds white coverage: text pieces may overhang one another by a pixel, so coverage accumulates
// instead of the later piece's transparent edge wiping the earlier one.
void AddCoverage(SDL_Surface* layer, SDL_Surface* piece, int x0, int y0) {
    for (int y = 0; y < piece->h; ++y) {
        int ty = y0 + y;
        if (ty < 0 || ty >= layer->h) continue;
        const uint32_t* src = Row(piece, y);
        uint32_t* dst = Row(layer, ty);
        for (int x = 0; x < piece->w; ++x) {
            int tx = x0 + x;
            if (tx < 0 || tx >= layer->w) continue;
            uint32_t a = src[x] >> 24;
            if (a == 0) continue;
            uint32_t b = dst[tx] >> 24;
            // Coverage combines as a + b * (1 - a), rounded to nearest, so it never passes 255.
            // Two half-covered pixels of 128 give 128 + (128 * 127 + 127) / 255 = 192.
            uint32_t out = a + (b * (255 - a) + 127) / 255;
            // The colour stays pure white wherever there is coverage, so a tint applied later
            // gives exactly the label's colour.
            dst[tx] = (out << 24) | 0x00FFFFFFu;
        }
    }
}

// Area-average downscale (or plain upscale) of an emoji bitmap into the layer, so a 136-pixel
// glyph shrunk to a 40-pixel line stays smooth instead of aliasing.
void PutScaled(SDL_Surface* layer, SDL_Surface* glyph, int x0, int y0, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Glyph pixels per layer pixel. Shrinking 136 rows to 40 gives 3.4, so the first target row
    // takes glyph rows 0 to 2 whole and row 3 with a weight of 0.4.
    float sx = static_cast<float>(glyph->w) / width, sy = static_cast<float>(glyph->h) / height;
    for (int y = 0; y < height; ++y) {
        int ty = y0 + y;
        if (ty < 0 || ty >= layer->h) continue;
        float fy0 = y * sy, fy1 = (y + 1) * sy;
        uint32_t* dst = Row(layer, ty);
        for (int x = 0; x < width; ++x) {
            int tx = x0 + x;
            if (tx < 0 || tx >= layer->w) continue;
            float fx0 = x * sx, fx1 = (x + 1) * sx;
            float pa = 0, pr = 0, pg = 0, pb = 0, area = 0;
            for (int gy = static_cast<int>(fy0); gy < std::min<float>(fy1, glyph->h); ++gy) {
                float wy = std::min<float>(fy1, gy + 1) - std::max<float>(fy0, gy);
                if (wy <= 0) continue;
                const uint32_t* src = Row(glyph, gy);
                for (int gx = static_cast<int>(fx0); gx < std::min<float>(fx1, glyph->w); ++gx) {
                    float wx = std::min<float>(fx1, gx + 1) - std::max<float>(fx0, gx);
                    if (wx <= 0) continue;
                    float w = wx * wy;
                    uint32_t p = src[gx];
                    float a = (p >> 24) / 255.0f;
                    // Colours are summed weighted by alpha as well as by area. Otherwise the
                    // colour stored in fully transparent pixels would bleed into the glyph's edge
                    // as a fringe.
                    pa += a * w;
                    pr += ((p >> 16) & 255) * a * w;
                    pg += ((p >> 8) & 255) * a * w;
                    pb += (p & 255) * a * w;
                    area += w;
                }
            }
            if (area <= 0 || pa <= 0) continue;
            // Dividing by the summed alpha brings the colour back to straight alpha. A target
            // pixel half covered by opaque red and half by nothing comes out as red 255 with alpha
            // 128, not as a darker red.
            auto channel = [&](float premultiplied) {
                return static_cast<uint32_t>(std::clamp(premultiplied / pa + 0.5f, 0.0f, 255.0f));
            };
            uint32_t a = static_cast<uint32_t>(std::clamp(pa / area * 255 + 0.5f, 0.0f, 255.0f));
            dst[tx] = (a << 24) | (channel(pr) << 16) | (channel(pg) << 8) | channel(pb);
        }
    }
}

// Also true for an empty string, so Compose renders neither blank nor empty pieces.
bool IsSpaces(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

}  // namespace

TextRasterizer::TextRasterizer() = default;

TextRasterizer::~TextRasterizer() {
    // Fonts must be closed while fontFiles_ still holds the bytes they read from. Members are
    // destroyed in reverse order of declaration, which would free the files first, so the cache is
    // emptied by hand here.
    fonts_.Clear();
    if (emojiFont_) Ttf().CloseFont(emojiFont_);
}

TextRasterizer::OpenFont::~OpenFont() {
    // The move constructor leaves null behind, so a font that has moved into the cache is closed
    // once, by its last holder.
    if (font) Ttf().CloseFont(font);
}

const char* TextRasterizer::FaceFile(const std::string& face) {
    if (face == "regular" || face == "semibold") return "Montserrat-SemiBold.ttf";
    if (face == "thin") return "Montserrat-ExtraLight.ttf";
    if (face == "bold") return "Montserrat-Bold.ttf";
    if (face == "light" || face == "medium") return "Montserrat-Regular.ttf";
    return nullptr;
}

std::vector<std::string> TextRasterizer::FaceFiles() {
    std::vector<std::string> files;
    // A face added to FaceFile has to be added here too. Each name listed must be one FaceFile
    // knows, because its result is made into a string without a null check. The six names give
    // four files.
    for (const char* face : {"regular", "semibold", "thin", "bold", "light", "medium"})
        if (std::find(files.begin(), files.end(), FaceFile(face)) == files.end())
            files.push_back(FaceFile(face));
    return files;
}

TTF_Font* TextRasterizer::Font(const std::string& path, int pixelSize) {
    // Each size of a file is a font of its own, but all sizes share one copy of the file's bytes.
    // The returned font belongs to fonts_, and callers never close it.
    std::string key = path + '|' + std::to_string(pixelSize);
    if (auto* open = fonts_.Get(key)) return open->font;
    auto file = fontFiles_.find(path);
    if (file == fontFiles_.end()) {
        std::vector<char> bytes;
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            Sint64 size = SDL_RWsize(rw);
            if (size > 0) {
                bytes.resize(static_cast<size_t>(size));
                // A short read counts as no read at all, so a truncated font is not kept in
                // fontFiles_.
                if (SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
            }
            SDL_RWclose(rw);
        }
        if (bytes.empty()) {
            // insert reports true only the first time, so a missing file is logged once although
            // each later call tries to read it again.
            if (reported_.insert(path).second) Log::Error("Cannot read font " + path);
            return nullptr;
        }
        file = fontFiles_.emplace(path, std::move(bytes)).first;
    }
    const TtfCalls* ttf = SdlLibraries::Ttf();
    if (!ttf) return nullptr;
    // The stream points into the stored bytes without copying them. Growing an unordered_map does
    // not move its elements, so the address holds while other files are added.
    SDL_RWops* rw = SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails, so
    // it is not closed here.
    TTF_Font* font = ttf->OpenFontRW(rw, 1, pixelSize);
    if (!font) {
        if (reported_.insert(path).second)
            Log::Error("Cannot open font " + path + ": " + SDL_GetError());
        return nullptr;
    }
    return fonts_.Put(key, OpenFont(font), 1).font;
}

TTF_Font* TextRasterizer::EmojiFont() {
    if (!emojiFontTried_) {
        // Set before the attempt, so a failure is final for this object: the font stays null and
        // the message appears once.
        emojiFontTried_ = true;
        const TtfCalls* ttf = SdlLibraries::Ttf();
        emojiFont_ = ttf ? ttf->OpenFont(EMOJI_FONT_PATH, kEmojiStrike) : nullptr;
        if (!emojiFont_)
            Log::Error(std::string("Colour emoji font unavailable; emoji are drawn as text: ") +
                       SDL_GetError());
    }
    return emojiFont_;
}

// Null means there is no picture, and Measure and Compose then treat the emoji as ordinary text.
// The surface stays owned by the cache and has its own native size; scaling to the line happens in
// PutScaled.
SDL_Surface* TextRasterizer::EmojiGlyph(const std::string& cluster) {
    if (auto* glyph = emojiGlyphs_.Get(cluster)) return glyph->get();
#ifdef __EMSCRIPTEN__
    // The page ships the emoji its content uses as pictures, not the whole colour font.
    const std::string file = Platform::Get().assetsDir + "/emoji/" + EmojiFiles::Name(cluster);
    SurfacePtr glyph = ToArgb(IMG_Load(file.c_str()));
    if (!glyph && reported_.insert(file).second) Log::Error("No picture for emoji " + file);
#else
    TTF_Font* font = EmojiFont();
    if (!font) return nullptr;
    SurfacePtr glyph = ToArgb(Ttf().RenderUTF8_Blended(font, cluster.c_str(), kWhite));
#endif
    if (!glyph) return nullptr;
    // The cost is the pixel data in bytes, four for each ARGB pixel: a 136 by 128 glyph counts as
    // 69,632.
    size_t cost = static_cast<size_t>(glyph->w) * glyph->h * 4;
    return emojiGlyphs_.Put(cluster, std::move(glyph), cost).get();
}

int TextRasterizer::Measure(TTF_Font* font, const TextRun& run, int lineHeight) {
    if (run.emoji) {
        if (SDL_Surface* glyph = EmojiGlyph(run.text))
            return glyph->h > 0 ? glyph->w * lineHeight / glyph->h : 0;
    }
    int w = 0, h = 0;
    // Reached by plain text and by emoji without a picture. A failed measurement counts as width
    // 0.
    if (Ttf().SizeUTF8(font, run.text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Wraps greedily, one paragraph per '\n'. Words are never broken, so a single word wider than
// wrapWidth gets a line of its own that sticks out. At least one line is returned, which Compose
// relies on when it computes the height.
std::vector<TextRasterizer::Line> TextRasterizer::Layout(const std::string& text, TTF_Font* font,
                                                         int wrapWidth) {
    const int lineHeight = Ttf().FontHeight(font);
    auto hasGlyph = [font](char32_t c) { return Ttf().GlyphIsProvided32(font, c) != 0; };

    // Words and the spaces between them, as runs; emoji stay whole.
    struct Atom {
        TextRun run;
        bool space = false;
    };
    auto atomsOf = [&](std::string_view paragraph) {
        std::vector<Atom> atoms;
        for (TextRun& run : TextRuns::Split(paragraph, hasGlyph)) {
            if (run.emoji) {
                atoms.push_back({std::move(run), false});
                continue;
            }
            std::string_view s = run.text;
            while (!s.empty()) {
                bool space = s.front() == ' ';
                // The first character always matches its own kind, so n is at least 1 and the loop
                // ends. "ab  c" gives "ab", two spaces in one atom, and "c".
                size_t n = 0;
                while (n < s.size() && (s[n] == ' ') == space) ++n;
                atoms.push_back({{std::string(s.substr(0, n)), false}, space});
                s.remove_prefix(n);
            }
        }
        return atoms;
    };
    // Joins neighbouring text into one run, so kerning across words is the face's own.
    auto lineOf = [&](const std::vector<Atom>& atoms) {
        Line line;
        for (const Atom& atom : atoms) {
            if (!atom.run.emoji && !line.empty() && !line.back().run.emoji)
                line.back().run.text += atom.run.text;
            else
                line.push_back({atom.run, 0});
        }
        // Widths are taken only after joining, because kerning makes a joined run's width differ
        // from the sum of its words.
        for (Piece& piece : line) piece.width = Measure(font, piece.run, lineHeight);
        return line;
    };
    auto widthOf = [](const Line& line) {
        int w = 0;
        for (const Piece& p : line) w += p.width;
        return w;
    };

    std::vector<Line> lines;
    std::string_view rest = text;
    while (true) {
        size_t nl = rest.find('\n');
        // Without a further '\n', nl is npos and substr takes all that is left. A text ending in
        // '\n' therefore yields one more, empty line, which still adds to the height.
        std::string_view paragraph = rest.substr(0, nl);
        // Lets text with CRLF line ends break like text with plain '\n'.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        std::vector<Atom> atoms = atomsOf(paragraph);
        // Trailing spaces would push centred and right-aligned text off centre.
        while (!atoms.empty() && atoms.back().space) atoms.pop_back();

        if (wrapWidth <= 0) {
            lines.push_back(lineOf(atoms));
        } else {
            std::vector<Atom> current;
            // Guards the wrap test below: until the line holds a word there is nothing to break
            // after, and an overlong first word must be accepted.
            bool currentHasWord = false;
            size_t i = 0;
            while (i < atoms.size()) {
                // The candidate is the current line plus the next gap and the next word. A word
                // here runs up to the next space atom, so emoji touching letters stay with them
                // and wrap as one unit.
                std::vector<Atom> candidate = current;
                size_t j = i;
                while (j < atoms.size() && atoms[j].space) candidate.push_back(atoms[j++]);
                size_t wordStart = j;
                while (j < atoms.size() && !atoms[j].space) candidate.push_back(atoms[j++]);
                if (currentHasWord && widthOf(lineOf(candidate)) > wrapWidth) {
                    // The new line starts at wordStart, not at i, so the spaces at the break
                    // belong to neither line. If "aa bb" is too wide, the lines are "aa" and "bb".
                    lines.push_back(lineOf(current));
                    current.assign(atoms.begin() + static_cast<std::ptrdiff_t>(wordStart),
                                   atoms.begin() + static_cast<std::ptrdiff_t>(j));
                } else {
                    current = std::move(candidate);
                }
                currentHasWord = currentHasWord || j > wordStart;
                i = j;
            }
            // Emits the last line, and also the empty line of an empty paragraph.
            lines.push_back(lineOf(current));
        }
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return lines;
}

// Works in two passes: the first finds the common size and which layers are needed, the second
// draws. Both layers have the full size, so the same coordinates hold on each and they can be laid
// over one another.
void TextRasterizer::Compose(const std::vector<Line>& lines, TTF_Font* font, TextHAlign align,
                             TextRaster& out) {
    const int lineHeight = Ttf().FontHeight(font);
    const int lineSkip = std::max(Ttf().FontLineSkip(font), 1);
    // Starting at 1 keeps the surface size valid even when the pieces measure 0.
    int width = 1;
    bool anyText = false, anyEmoji = false;
    for (const Line& line : lines) {
        int w = 0;
        for (const Piece& p : line) {
            w += p.width;
            (p.run.emoji && EmojiGlyph(p.run.text) ? anyEmoji : anyText) = true;
        }
        width = std::max(width, w);
    }
    // The last line needs its full height, the others only the skip: three lines with a skip of 30
    // and a height of 28 take 2 * 30 + 28 = 88.
    int height = static_cast<int>(lines.size() - 1) * lineSkip + lineHeight;
    out.width = width;
    out.height = height;
    auto layer = [&] {
        SurfacePtr s(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (s) SDL_FillRect(s.get(), nullptr, 0);
        return s;
    };
    if (anyText) out.text = layer();
    if (anyEmoji) out.emoji = layer();

    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int lineWidth = 0;
        for (const Piece& p : line) lineWidth += p.width;
        // A centred line of 61 in a width of 100 starts at 39 / 2 = 19, the odd pixel falling on
        // the right.
        int x = align == TextHAlign::Left     ? 0
                : align == TextHAlign::Center ? (width - lineWidth) / 2
                                              : width - lineWidth;
        int y = static_cast<int>(i) * lineSkip;
        for (const Piece& p : line) {
            SDL_Surface* glyph = p.run.emoji ? EmojiGlyph(p.run.text) : nullptr;
            // An emoji without a picture goes to the text branch, matching the width Measure gave
            // it.
            if (glyph && out.emoji) {
                PutScaled(out.emoji.get(), glyph, x, y, p.width, lineHeight);
            } else if (out.text && !IsSpaces(p.run.text)) {
                SurfacePtr piece =
                    ToArgb(Ttf().RenderUTF8_Blended(font, p.run.text.c_str(), kWhite));
                if (piece) AddCoverage(out.text.get(), piece.get(), x, y);
            }
            // Moves on even if nothing was drawn, so blank pieces and failed renders keep their
            // place in the line.
            x += p.width;
        }
    }
}

TextRaster TextRasterizer::Rasterize(const std::string& text, const std::string& face,
                                     int pixelSize, int wrapWidth, TextHAlign align,
                                     const std::string& fontsDir) {
    TextRaster out;
    if (text.empty() || pixelSize < 1) return out;
    const char* file = FaceFile(face);
    if (!file) {
        // The prefix keeps face names apart from the file paths held in the same set.
        if (reported_.insert("face:" + face).second)
            Log::Error("Unknown font face \"" + face + "\"; drawing it as regular");
        file = FaceFile("regular");
    }
    TTF_Font* font = Font(fontsDir + "/" + file, std::min(pixelSize, kMaxPixelSize));
    if (!font) return out;
    Compose(Layout(text, font, wrapWidth), font, align, out);
    // With neither layer made, as for a text of spaces only, the size set by Compose is cleared,
    // so width 0 reliably means there is nothing to draw.
    if (!out.text && !out.emoji) out.width = out.height = 0;
    return out;
}

}  // namespace quorvel
