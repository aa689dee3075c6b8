// Draws ahead, on the build machine, what the browser build cannot draw itself: every SVG
// picture as a PNG beside it (larger than a phone draws it; the page filters it down) with
// smaller copies of the large ones, their sizes in raster-sizes.txt, and every emoji the content
// and layouts use as a PNG of its own, so the page ships neither an SVG library nor the whole
// colour emoji font.
//
//   web_assets SOURCE_ROOT OUT_ASSETS_DIR
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/sdl/EmojiFiles.h"
#include "platform/sdl/TextRasterizer.h"
#include "platform/sdl/TextRuns.h"
#include "platform/sdl/VectorRasterizer.h"

namespace fs = std::filesystem;
using namespace quorvel;

namespace {

// Drawn at 1.5 times their own size (a 1080-wide canvas on a phone of 3x density is about 1.1
// times it), never past 2048 pixels a side.
constexpr double kScale = 1.5;
constexpr double kLongestSide = 2048;
// And again at a quarter, an eighth, ... of that size while the longest side stays this long: a
// picture drawn small (a thumbnail, an icon of a large drawing) is then decoded small in the
// browser. No half-size copy: it would add a quarter to the download, and from half size up the
// page filters the full one down well enough.
constexpr int kSmallestCopy = 128;
constexpr int kEmojiStrike = 109;

void Strings(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        out.insert(j.get<std::string>());
    } else if (j.is_structured()) {
        for (const auto& item : j) Strings(item, out);
    }
}

int DrawPictures(const fs::path& assets, const fs::path& out) {
    VectorRasterizer rasterizer;
    std::ofstream sizes(out / "raster-sizes.txt");
    int drawn = 0;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        Vec2 natural;
        if (!rasterizer.IntrinsicSize(file.string(), natural)) return -1;
        const double scale =
            std::min(kScale, kLongestSide / std::max<double>(natural.x, natural.y));
        const int w = std::max(1, static_cast<int>(std::lround(natural.x * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(natural.y * scale)));
        const fs::path rel = fs::relative(file, assets);
        const fs::path target = out / (rel.string() + ".png");
        fs::create_directories(target.parent_path());
        // "name.svg.png" at the full size, then "name.svg.4.png", "name.svg.8.png", ...
        int copies = 0;
        for (int divisor = 1; divisor == 1 || std::max(w, h) / divisor >= kSmallestCopy;
             divisor = divisor == 1 ? 4 : divisor * 2) {
            const int cw = std::max(1, w / divisor), ch = std::max(1, h / divisor);
            SurfacePtr surface = rasterizer.Rasterize(file.string(), cw, ch);
            const fs::path copy =
                divisor == 1 ? target
                             : out / (rel.string() + "." + std::to_string(divisor) + ".png");
            if (!surface || IMG_SavePNG(surface.get(), copy.c_str()) != 0) {
                std::cerr << "web_assets: cannot draw " << file << "\n";
                return -1;
            }
            if (divisor > 1) ++copies;
        }
        // <path> <own width> <own height> <drawn width> <drawn height> <smaller copies>
        sizes << rel.string() << ' ' << natural.x << ' ' << natural.y << ' ' << w << ' ' << h << ' '
              << copies << '\n';
        ++drawn;
    }
    return drawn;
}

int DrawEmoji(const fs::path& root, const fs::path& out) {
    std::set<std::string> texts;
    for (const auto& entry : fs::recursive_directory_iterator(root / "content"))
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            std::ifstream in(entry.path());
            Strings(nlohmann::json::parse(in, nullptr, false), texts);
        }
    TTF_Font* face = TTF_OpenFont((root / "assets/fonts/Montserrat-SemiBold.ttf").c_str(), 40);
    TTF_Font* emoji = TTF_OpenFont(TextRasterizer::EMOJI_FONT_PATH, kEmojiStrike);
    if (!face || !emoji) {
        std::cerr << "web_assets: cannot open the fonts: " << TTF_GetError() << "\n";
        return -1;
    }
    auto hasGlyph = [face](char32_t c) { return TTF_GlyphIsProvided32(face, c) != 0; };
    std::set<std::string> clusters;
    for (const std::string& text : texts)
        for (const TextRun& run : TextRuns::Split(text, hasGlyph))
            if (run.emoji) clusters.insert(run.text);
    fs::create_directories(out / "emoji");
    int drawn = 0;
    for (const std::string& cluster : clusters) {
        SDL_Surface* glyph = TTF_RenderUTF8_Blended(emoji, cluster.c_str(), {255, 255, 255, 255});
        if (!glyph) continue;  // the native build draws nothing for it either
        IMG_SavePNG(glyph, (out / "emoji" / EmojiFiles::Name(cluster)).c_str());
        SDL_FreeSurface(glyph);
        ++drawn;
    }
    TTF_CloseFont(emoji);
    TTF_CloseFont(face);
    return drawn;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: web_assets SOURCE_ROOT OUT_ASSETS_DIR\n";
        return 2;
    }
    const fs::path root = argv[1], out = argv[2];
    fs::create_directories(out);
    if (TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) return 1;
    const int pictures = DrawPictures(root / "assets", out);
    const int emoji = pictures < 0 ? -1 : DrawEmoji(root, out);
    if (pictures < 0 || emoji < 0) return 1;
    std::cout << pictures << " pictures and " << emoji << " emoji drawn into " << out.string()
              << "\n";
    return 0;
}
