// Draws puzzles to PNG as the game draws them: one level, a pack as a 3 x 3 contact sheet, a
// whole set (or every set) as one sheet per pack, or a sheet of the sprites under assets/.
// Run with --help for the options.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelSheetRenderer.h"
#include "core/ContentLoader.h"
#include "core/LevelPackStyle.h"
#include "platform/Log.h"

using namespace quorvel;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = R"(usage: level_render [options] --out PATH
what to draw (one of):
  --level N        level N of the set (numbered from 1, as the game does)
  --bonus P        the bonus level of pack P (packs numbered from 0, as content errors name them)
  --pack P         pack P as a 3 x 3 contact sheet
  --all            every pack of the set (every set without --set) as one sheet each, plus a
                   sheet of the bonus levels; PATH is a folder
  --info           lists the set's packs ("pack P FIRST COUNT": its first level and how many) and
                   its bonus levels ("bonus COUNT"), one a line, for scripts; no --out
  --sprites [SUB]  every sprite under assets/sprites (or assets/sprites/SUB) on one sheet;
                   --match TEXT keeps those whose path holds TEXT; --tile N sizes the tiles
                   (canvas units, default 180)
where the levels come from:
  --set NAME       WordPuzzles, ChristmasWordPuzzles, HardWordPuzzles, EmojiPuzzles,
                   LogoPuzzles or DailyPuzzles (read from the whole catalogue)
  --file FILE      one set file on its own, e.g. while the rest of the catalogue is broken
  --content DIR    the content folder [the source tree's content/]
  --assets DIR     the assets folder [the source tree's assets/]
  --scale F        output pixels per canvas unit [0.5 for sheets, 1 for one level or sprites]
for blind solvers:
  --blind          no answers: each cell shows the answer slots the level screen shows under the
                   card (fixed characters filled in) and the word lengths instead
  --label TEXT     the name under a single --level or --bonus cell [its number]; with --blind
                   give one that says nothing of the level, e.g. "W017"
)";

// The optionals tell "not given" from 0, which is a valid pack or bonus number. An empty sprites
// string means the whole sprites folder, and a scale of 0 means that Run::Scale picks the default.
struct Options {
    std::optional<int> level, bonus, pack;
    bool all = false, info = false;
    std::optional<std::string> sprites;
    std::string set, file, out, match, label;
    bool blind = false;
    std::string content = QUORVEL_SOURCE_DIR "/content";
    std::string assets = QUORVEL_SOURCE_DIR "/assets";
    float scale = 0;
    float tile = 180;
};

// An empty fault means help was asked for: the text goes to stdout and the exit code is 0.
// Otherwise the fault and the text go to stderr with code 2. It does not return, and the checks in
// Parse rely on that.
[[noreturn]] void Usage(const std::string& fault) {
    if (!fault.empty()) std::fprintf(stderr, "level_render: %s\n\n", fault.c_str());
    std::fputs(kUsage, fault.empty() ? stdout : stderr);
    std::exit(fault.empty() ? 0 : 2);
}

// Accepts 0 to 100000. For "12x" strtol stops at the x, so *end is not zero and the text is
// refused. A number too big for long comes back as the largest long and fails the upper bound, so
// the cast to int cannot overflow.
int ParseInt(const std::string& option, const char* text) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 100000) Usage(option + " needs a whole number, not " + text);
    return static_cast<int>(v);
}

// Reads all options first and checks their combinations afterwards, so their order does not matter
// and a repeated option keeps its last value. --sprites takes the next argument as its subfolder
// only if that does not begin with a dash: in "--sprites --out x.png" the subfolder stays empty.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value it returns, so a value beginning with a dash is still taken as
        // a value here.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h")
            Usage("");
        else if (a == "--level")
            o.level = ParseInt(a, value());
        else if (a == "--bonus")
            o.bonus = ParseInt(a, value());
        else if (a == "--pack")
            o.pack = ParseInt(a, value());
        else if (a == "--all")
            o.all = true;
        else if (a == "--info")
            o.info = true;
        else if (a == "--blind")
            o.blind = true;
        else if (a == "--label")
            o.label = value();
        else if (a == "--sprites")
            o.sprites = i + 1 < argc && argv[i + 1][0] != '-' ? argv[++i] : "";
        else if (a == "--tile") {
            o.tile = std::strtof(value(), nullptr);
            // strtof gives 0 for text that is no number, which the lower bound refuses. Writing
            // the test as a negated range also refuses NaN, for which every comparison is false.
            if (!(o.tile >= 40 && o.tile <= 900)) Usage("--tile must lie between 40 and 900");
        } else if (a == "--match")
            o.match = value();
        else if (a == "--set")
            o.set = value();
        else if (a == "--file")
            o.file = value();
        else if (a == "--content")
            o.content = value();
        else if (a == "--assets")
            o.assets = value();
        else if (a == "--out")
            o.out = value();
        else if (a == "--scale") {
            o.scale = std::strtof(value(), nullptr);
            // As 0 cannot pass this test, a scale of 0 after parsing can only mean that the option
            // was not given.
            if (!(o.scale >= 0.1f && o.scale <= 2.0f)) Usage("--scale must lie between 0.1 and 2");
        } else
            Usage("unknown option " + a);
    }
    // Adds up which modes are present, not their values, so "--pack 0" counts as one mode like any
    // other.
    int modes = o.level.has_value() + o.bonus.has_value() + o.pack.has_value() + o.all +
                o.sprites.has_value() + o.info;
    if (modes != 1)
        Usage("give exactly one of --level, --bonus, --pack, --all, --info and --sprites");
    if (o.out.empty() && !o.info) Usage("--out is needed");
    if (o.info && o.set.empty() && o.file.empty()) Usage("--info needs --set or --file");
    // --all may go without a set, as it then draws the whole catalogue, and sprites come from no
    // set at all. The other modes rely on this check to have one set to work on.
    if (!o.sprites && !o.all && o.set.empty() && o.file.empty())
        Usage("--set or --file says which set to draw from");
    if (!o.label.empty() && !o.level && !o.bonus)
        Usage("--label names a single --level or --bonus");
    if (o.blind && o.sprites) Usage("--blind draws levels, not sprites");
    return o;
}

// Builds a two-line title ending in the price. A coin price of 500 with a trophy price of 20 gives
// "500 coins + 20 trophies", a trophy price alone gives "20 trophies", and neither gives "free".
std::string PackTitle(const SetContent& set, size_t p) {
    const PackContent& pack = set.packs[p];
    std::string lock = pack.coinPrice > 0     ? std::to_string(pack.coinPrice) + " coins"
                       : pack.trophyPrice > 0 ? std::to_string(pack.trophyPrice) + " trophies"
                                              : "free";
    if (pack.coinPrice > 0 && pack.trophyPrice > 0)
        lock += " + " + std::to_string(pack.trophyPrice) + " trophies";
    const char* dot = "  \xC2\xB7  ";
    return LevelSetNameString(set.name) + dot + "pack " + std::to_string(p) + dot + pack.id + "\n" +
           pack.name + dot + std::string(LevelPackStyleName(pack.style)) + dot + lock;
}

// Levels are numbered from 1 straight through the set. With packs of 9, 9 and 8 levels, pack 2
// starts at 1 + 9 + 9 = 19. Passing the number of packs is allowed and gives one past the last
// level, here 27.
int FirstLevelOf(const SetContent& set, size_t p) {
    int n = 1;
    for (size_t i = 0; i < p; ++i) n += static_cast<int>(set.packs[i].levels.size());
    return n;
}

// Carries out one parsed command with a single renderer. Failures end the program through Fail, so
// Sprites and Levels return only 0. It keeps a reference to the options, which must outlive it.
class Run {
  public:
    explicit Run(const Options& o) : o_(o), renderer_(o.content, o.assets, Scale(o)) {
        if (!renderer_.error().empty()) Fail(renderer_.error());
    }

    // Gathers the sprite paths relative to the assets folder, sorts them and draws one tile for
    // each. Only call it when the sprites option is set, since it is dereferenced unchecked.
    int Sprites() {
        fs::path root = fs::path(o_.assets) / "sprites" / *o_.sprites;
        std::error_code ec;
        if (!fs::is_directory(root, ec)) Fail(root.string() + ": no such folder");
        std::vector<std::string> files;
        // With the error code, a folder that cannot be read ends the walk instead of throwing.
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::string ext = it->path().extension().string();
            std::string relative = fs::relative(it->path(), o_.assets).generic_string();
            // Searching for an empty string succeeds at position 0, so without --match every .svg
            // and .png file is kept.
            if (it->is_regular_file() && (ext == ".svg" || ext == ".png") &&
                relative.find(o_.match) != std::string::npos)
                files.push_back(relative);
        }
        // Directory iteration has no fixed order; sorting keeps the sheet the same from run to
        // run.
        std::sort(files.begin(), files.end());
        if (files.empty()) Fail(root.string() + ": holds no sprites");
        std::vector<SurfacePtr> cells;
        for (const std::string& f : files) cells.push_back(renderer_.RenderSprite(f, o_.tile));
        std::string title = "assets/" + fs::relative(root, o_.assets).generic_string() +
                            "  \xC2\xB7  " + std::to_string(files.size()) + " sprites";
        Save(renderer_.Sheet(cells, 5, title), o_.out);
        return 0;
    }

    // Handles --all first because it alone can cover several sets. The other modes work on one set
    // and end in a single image or, for --info, in printed lines.
    int Levels() {
        std::vector<SetContent> sets = Load();
        if (o_.all) {
            std::error_code ec;
            fs::create_directories(o_.out, ec);
            // Tests for the folder itself because create_directories also returns false when it
            // already exists.
            if (!fs::is_directory(o_.out, ec)) Fail(o_.out + ": cannot make the folder");
            for (const SetContent& set : sets) {
                for (size_t p = 0; p < set.packs.size(); ++p)
                    Save(PackSheet(set, p),
                         (fs::path(o_.out) / (SheetName(set, p) + ".png")).string());
                if (!set.bonusLevels.empty())
                    Save(BonusSheet(set),
                         (fs::path(o_.out) / (LevelSetNameString(set.name) + "_bonus.png"))
                             .string());
            }
            return 0;
        }
        // Parse demands --set or --file for the modes that get here, and Load then returns exactly
        // one set, so front() has something to return.
        const SetContent& set = sets.front();
        if (o_.info) {
            // The pack number counts from 0 but the first level from 1: a second pack of 9 after a
            // first of 9 prints "pack 1 10 9".
            for (size_t p = 0; p < set.packs.size(); ++p)
                std::printf("pack %zu %d %zu\n", p, FirstLevelOf(set, p),
                            set.packs[p].levels.size());
            std::printf("bonus %zu\n", set.bonusLevels.size());
            return 0;
        }
        if (o_.pack) {
            // Only the upper end needs a test, because ParseInt has already refused negative
            // numbers.
            if (*o_.pack >= static_cast<int>(set.packs.size()))
                Fail("the set has " + std::to_string(set.packs.size()) + " packs, numbered from 0");
            Save(PackSheet(set, static_cast<size_t>(*o_.pack)), o_.out);
        } else if (o_.bonus) {
            if (*o_.bonus >= static_cast<int>(set.bonusLevels.size()))
                Fail("the set has " + std::to_string(set.bonusLevels.size()) +
                     " bonus levels, for packs numbered from 0");
            const LevelContent& level = set.bonusLevels[static_cast<size_t>(*o_.bonus)];
            Save(Cell(level, o_.label.empty() ? "BONUS " + std::to_string(*o_.bonus) : o_.label),
                 o_.out);
        } else {
            int n = *o_.level;
            // Finds the pack whose range holds n. With packs of 9, level 12 is in pack 1, which
            // starts at 10, so its index there is 2. An empty pack has a count of 0 and matches
            // nothing.
            for (size_t p = 0; p < set.packs.size(); ++p) {
                int first = FirstLevelOf(set, p);
                int count = static_cast<int>(set.packs[p].levels.size());
                if (n >= first && n < first + count) {
                    const LevelContent& level = set.packs[p].levels[static_cast<size_t>(n - first)];
                    Save(Cell(level, o_.label.empty() ? std::to_string(n) : o_.label), o_.out);
                    return 0;
                }
            }
            // Reached for level 0 and for numbers past the end, as every match returns from inside
            // the loop.
            Fail("the set has levels 1 to " +
                 std::to_string(FirstLevelOf(set, set.packs.size()) - 1));
        }
        return 0;
    }

  private:
    // Static and fed from the argument because it runs in the constructor's initialiser list,
    // before renderer_ exists.
    static float Scale(const Options& o) {
        if (o.scale > 0) return o.scale;
        return o.level || o.bonus || o.sprites ? 1.0f : 0.5f;
    }

    // Exits with 1, which lets scripts tell a failure while drawing from a usage error, which
    // exits with 2.
    [[noreturn]] static void Fail(const std::string& what) {
        std::fprintf(stderr, "level_render: %s\n", what.c_str());
        std::exit(1);
    }

    // --file wins when both are given, and the --set name is then not looked at. Otherwise the
    // catalogue is loaded before the name is checked, so a catalogue error is reported ahead of an
    // unknown name.
    std::vector<SetContent> Load() {
        if (!o_.file.empty()) {
            SetLoadResult r = ContentLoader::LoadSetFile(o_.file, o_.assets);
            if (!r.ok()) Fail(r.error);
            return {std::move(*r.set)};
        }
        CatalogueLoadResult r = ContentLoader::LoadCatalogue(o_.content, o_.assets);
        if (!r.ok()) Fail(r.error);
        // Parse lets an empty set name through to here only with --all, which wants every set.
        if (o_.set.empty()) return std::move(r.catalogue->sets);
        auto name = LevelSetNameFromString(o_.set);
        if (!name) Fail("unknown set " + o_.set);
        return {r.catalogue->set(*name)};
    }

    static std::string SheetName(const SetContent& set, size_t p) {
        char number[24];
        // Padding to two digits keeps file listings in pack order, with 02 ahead of 10. The buffer
        // holds the 20 digits of the largest 64-bit value.
        std::snprintf(number, sizeof number, "%02zu", p);
        return LevelSetNameString(set.name) + "_pack_" + number;
    }

    // Labels carry on the numbering of the set, so the second pack after one of 9 levels starts at
    // "10" and each label is the number --level takes.
    SurfacePtr PackSheet(const SetContent& set, size_t p) {
        std::vector<SurfacePtr> cells;
        int n = FirstLevelOf(set, p);
        for (const LevelContent& level : set.packs[p].levels)
            cells.push_back(Cell(level, std::to_string(n++)));
        return renderer_.Sheet(cells, 3, PackTitle(set, p));
    }

    // Bonus levels are labelled from 0, the same number --bonus takes.
    SurfacePtr BonusSheet(const SetContent& set) {
        std::vector<SurfacePtr> cells;
        for (size_t b = 0; b < set.bonusLevels.size(); ++b)
            cells.push_back(Cell(set.bonusLevels[b], "BONUS " + std::to_string(b)));
        return renderer_.Sheet(cells, 3, LevelSetNameString(set.name) + "  \xC2\xB7  bonus levels");
    }

    // A blind cell gets only the bare name, while the normal one gets a caption built from the
    // level as well.
    SurfacePtr Cell(const LevelContent& level, const std::string& name) {
        return o_.blind ? renderer_.RenderBlindLevel(level, name)
                        : renderer_.RenderLevel(level, LevelSheetRenderer::Caption(name, level));
    }

    // Prints the path only once the image is written, so stdout lists finished files. The first
    // failure ends the run; sheets saved before it under --all stay on disk.
    void Save(const SurfacePtr& surface, const std::string& path) {
        std::string error;
        if (!LevelSheetRenderer::SavePng(surface.get(), path, error)) Fail(error);
        std::printf("%s\n", path.c_str());
    }

    const Options& o_;
    LevelSheetRenderer renderer_;
};

}  // namespace

// options is declared before run, so it is destroyed after it and the reference held by run stays
// valid throughout.
int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    Log::SetQuiet(false);
    Run run(options);
    return options.sprites ? run.Sprites() : run.Levels();
}
