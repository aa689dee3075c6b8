/*
 * Checks the level files, layouts, sprites, name lists and sounds, and returns what is wrong as
 * lines of text, an empty list meaning no fault was found. Each run makes one Check object, which
 * loads the level sets first, applies the rules of each set and level, and then goes through the
 * other assets. Steps add to one shared fault list and carry on, so a single run reports many
 * problems. Opened fonts and the names of SVG files already looked at are kept for the length of
 * the run, so each is handled once.
 */
#include "app/ContentChecker.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "app/LayoutLoader.h"
#include "app/PuzzleCurve.h"
#include "core/ContentLoader.h"
#include "core/LevelSet.h"
#include "core/RewardRules.h"
#include "platform/Utf8.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/SdlSetup.h"
#include "platform/sdl/TextRasterizer.h"
#include "platform/sdl/TextRuns.h"
#include "platform/sdl/VectorRasterizer.h"
#include "presentation/SoundManager.h"

namespace quorvel {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The colour emoji font is a bitmap font with a single strike.
constexpr int kEmojiStrike = 109;

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Pads to at least four digits and lets longer values grow: 0x41 gives U+0041 and 0x1F600 gives
// U+1F600. Even eight digits fit the buffer.
std::string Hex(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

// Joiners, variation selectors and the keycap mark shape a neighbour and have no picture of
// their own.
bool IsCombining(char32_t cp) {
    return cp == 0x200D || cp == 0x20E3 || (cp >= 0xFE00 && cp <= 0xFE0F);
}

// Sets `ok` by whether the file could be opened; on failure the returned text is empty, so callers
// look at `ok` to tell a missing file from an empty one.
std::string Read(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    if (ok) text << in.rdbuf();
    return text.str();
}

// Both indices count from 0, as in the JSON arrays: the ninth level of the first pack is
// packs[0].levels[8].
std::string LevelEntry(size_t pack, size_t level) {
    return "packs[" + std::to_string(pack) + "].levels[" + std::to_string(level) + "]";
}

// The state of one checking run. It owns the fonts it opens and refers to the caller's paths,
// which must outlive it. Run hands its fault list away at the end, so an object serves for one
// run.
class Check {
  public:
    explicit Check(const ContentCheckPaths& paths) : paths_(paths) {}
    // Fonts that failed to open stay in the map as null and have nothing to close.
    ~Check() {
        for (auto& [file, font] : faces_)
            if (font) SdlLibraries::Ttf()->CloseFont(font);
        if (emoji_) SdlLibraries::Ttf()->CloseFont(emoji_);
    }
    // A copy would hold the same font pointers and close them a second time.
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    std::vector<std::string> Run() {
        SdlSetup::Init();
        // Holds just the sets whose files loaded; a file that failed has its fault recorded
        // already and is left out of the checks below.
        std::map<LevelSetName, SetContent> sets = LevelFiles();
        for (const auto& [name, set] : sets) {
            SetRules(set);
            for (std::string& fault : PuzzleCurve::Check(set)) Fault(std::move(fault));
            for (size_t p = 0; p < set.packs.size(); ++p)
                for (size_t l = 0; l < set.packs[p].levels.size(); ++l)
                    Level(set, set.packs[p].levels[l], LevelEntry(p, l));
            // Bonus levels are matched to packs by index, so bonus level 3 is reported as that of
            // pack 3.
            for (size_t b = 0; b < set.bonusLevels.size(); ++b)
                Level(set, set.bonusLevels[b], "bonus level of pack " + std::to_string(b));
        }
        // The sums run over the other sets too. With one of them missing they would come out too
        // low and blame prices that can in fact be met, so this waits until every set has loaded.
        if (sets.size() == static_cast<size_t>(kNumLevelSetNames)) Progression(sets);
        Layouts();
        GameLayouts();
        RequiredSprites();
        // Comes after the levels, layouts and required art on purpose: an SVG is examined only the
        // first time it is met, so a broken one is reported at the place that uses it, and this
        // sweep adds the ones those steps did not reach.
        EverySvg();
        SourceSprites();
        Names();
        Sounds();
        // A member is not moved out by a plain return; without the move the whole list would be
        // copied.
        return std::move(faults_);
    }

  private:
    // Joins the parts with colons and leaves out an empty entry: file "a.json", entry "packs[0]"
    // and text "is bad" give "a.json: packs[0]: is bad", and without the entry "a.json: is bad".
    void Fault(const std::string& file, const std::string& entry, const std::string& what) {
        faults_.push_back(file + ": " + (entry.empty() ? "" : entry + ": ") + what);
    }
    // The loader's messages already name file and entry.
    void Fault(const std::string& message) { faults_.push_back(message); }

    std::string Levels() const { return (fs::path(paths_.contentDir) / "levels").string(); }

    // ---- Level files: the loader's rules, file by file, then across files.

    std::map<LevelSetName, SetContent> LevelFiles() {
        std::map<LevelSetName, SetContent> sets;
        // With an error code the iterator does not throw on a folder it cannot open; it starts at
        // its end, the loop finds nothing, and the test after it reports the reason.
        std::error_code ec;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(Levels(), ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        if (ec) {
            Fault(Levels(), "", "cannot be read: " + ec.message());
            return sets;
        }
        // Directory order is unspecified. Sorting keeps the fault list the same from run to run
        // and fixes which file wins when two define the same set.
        std::sort(files.begin(), files.end());
        bool allRead = true;
        for (const fs::path& file : files) {
            SetLoadResult r = ContentLoader::LoadSetFile(file.string(), paths_.assetsDir);
            if (!r.ok()) {
                Fault(r.error);
                allRead = false;
                continue;
            }
            // Keeps the first file's set if the name is already there; the catalogue load below is
            // what reports the duplicate.
            sets.try_emplace(r.set->name, std::move(*r.set));
        }
        // Only the catalogue load sees a set defined twice or missing, and pack ids shared by
        // two files; its message would repeat a file's fault already reported.
        if (allRead) {
            CatalogueLoadResult all =
                ContentLoader::LoadCatalogue(paths_.contentDir, paths_.assetsDir);
            if (!all.ok()) Fault(all.error);
        }
        return sets;
    }

    // ---- What each set must hold for a release.

    static size_t Playable(const SetContent& set) {
        // Leaves out the last pack of every set but the daily one, as that is the coming soon
        // pack: ten packs count as nine, while ten daily packs count as ten.
        return set.name == LevelSetName::DailyPuzzles ? set.packs.size() : set.packs.size() - 1;
    }

    // Applies the release rules that depend on which set it is, then the trophy order shared by
    // the sets. Pack counts are compared through Playable, so the coming soon pack neither helps
    // to reach a minimum nor has its price checked.
    void SetRules(const SetContent& set) {
        const std::string& f = set.file;
        const size_t playable = Playable(set);
        // The faulty count and the minimum both go into the message, so `what` must read on after
        // a number: "has 3 packs of nine ...".
        auto atLeast = [&](size_t minimum, const char* what) {
            if (playable < minimum)
                Fault(f, "packs",
                      "has " + std::to_string(playable) + " " + what +
                          "; a release needs at least " + std::to_string(minimum));
        };
        switch (set.name) {
            case LevelSetName::WordPuzzles:
                atLeast(ContentChecker::kMinWordPacks, "packs of nine before the coming soon pack");
                // Bonus levels belong to playable packs alone, so the coming soon pack must not
                // bring one: ten packs in the file call for nine bonus levels.
                if (set.bonusLevels.size() != playable)
                    Fault(f, "bonus",
                          "has " + std::to_string(set.bonusLevels.size()) +
                              " bonus levels; every one of the " + std::to_string(playable) +
                              " packs needs one");
                if (!set.packs.empty()) {
                    const PackContent& first = set.packs[0];
                    if (first.coinPrice != 0 || first.trophyPrice != 0)
                        Fault(f, "packs[0]",
                              "the first pack every player starts with must be free and open");
                    const auto& lines = first.levels[0].puzzleLines;
                    if (lines.size() != 1 || lines[0].size() > ContentChecker::kMaxFirstAnswer)
                        Fault(f, LevelEntry(0, 0),
                              "the first level is typed with a guided key: its answer must be one "
                              "line of at most " +
                                  std::to_string(ContentChecker::kMaxFirstAnswer) + " characters");
                }
                break;
            case LevelSetName::ChristmasWordPuzzles:
                if (playable != static_cast<size_t>(ContentChecker::kChristmasPacks))
                    Fault(f, "packs",
                          "has " + std::to_string(playable) +
                              " packs before the coming soon pack; the "
                              "Christmas set has exactly " +
                              std::to_string(ContentChecker::kChristmasPacks));
                for (size_t p = 0; p < playable; ++p) {
                    // Ids count from 1 while packs count from 0: packs[0] must be
                    // christmas_word_puzzles_1. The order in the file therefore matters as well as
                    // the ids themselves.
                    std::string id = "christmas_word_puzzles_" + std::to_string(p + 1);
                    std::string where = "packs[" + std::to_string(p) + "]";
                    if (set.packs[p].id != id)
                        Fault(f, where,
                              "pack id " + Quote(set.packs[p].id) + " must be " + Quote(id));
                    if (set.packs[p].coinPrice <= 0)
                        Fault(f, where,
                              "the Christmas packs are opened with coins: \"coinPrice\" must be "
                              "above 0");
                }
                break;
            case LevelSetName::HardWordPuzzles:
                atLeast(ContentChecker::kMinHardPacks, "packs of nine before the coming soon pack");
                for (size_t p = 0; p < playable; ++p) {
                    for (size_t l = 0; l < set.packs[p].levels.size(); ++l)
                        if (int d = set.packs[p].levels[l].difficulty; d != 1 && d != 2)
                            Fault(f, LevelEntry(p, l),
                                  "difficulty " + std::to_string(d) +
                                      ": hard puzzles are difficulty 1 or 2");
                    // Strictly rising, unlike the shared rule at the end: prices of 10 and 10 are
                    // a fault here but pass in another set. The first pack has nothing before it
                    // to compare with. The shared rule skips this set, since a falling price would
                    // otherwise be reported twice.
                    if (p > 0 && set.packs[p].trophyPrice <= set.packs[p - 1].trophyPrice)
                        Fault(f, "packs[" + std::to_string(p) + "]",
                              "needs " + std::to_string(set.packs[p].trophyPrice) +
                                  " trophies, not more than the pack before it (" +
                                  std::to_string(set.packs[p - 1].trophyPrice) +
                                  "); hard packs ask more trophies pack by pack");
                }
                break;
            case LevelSetName::EmojiPuzzles:
                atLeast(ContentChecker::kMinEmojiPacks,
                        "packs of nine before the coming soon pack");
                break;
            case LevelSetName::LogoPuzzles:
                atLeast(ContentChecker::kMinLogoPacks, "packs of nine before the coming soon pack");
                break;
            case LevelSetName::DailyPuzzles: {
                // Counts levels across all packs, since the minimum is a number of days and how
                // they are divided into packs makes no difference.
                size_t n = 0;
                for (const PackContent& pack : set.packs) n += pack.levels.size();
                if (n < static_cast<size_t>(ContentChecker::kMinDailyPuzzles))
                    Fault(f, "packs",
                          "holds " + std::to_string(n) +
                              " daily puzzles; the calendar needs one for each of " +
                              std::to_string(ContentChecker::kMinDailyPuzzles) + " days");
                break;
            }
        }
        // Later packs never ask fewer trophies: the level select shows them in order.
        if (set.name != LevelSetName::HardWordPuzzles)
            for (size_t p = 1; p < playable; ++p)
                if (set.packs[p].trophyPrice < set.packs[p - 1].trophyPrice)
                    Fault(f, "packs[" + std::to_string(p) + "]",
                          "needs " + std::to_string(set.packs[p].trophyPrice) +
                              " trophies, fewer than the pack before it (" +
                              std::to_string(set.packs[p - 1].trophyPrice) + ")");
    }

    // ---- One level: category, the set's kind of picture, and fonts that can draw it.

    void Level(const SetContent& set, const LevelContent& level, const std::string& entry) {
        const std::string& f = set.file;
        const auto& known = ContentChecker::Categories();
        // The placeholder is known by its text: exactly one puzzle line, equal to the loader's
        // constant. It is excused from the set's picture rules below, but its category and fonts
        // are still checked.
        bool comingSoon = level.puzzleLines == std::vector<std::string>{ContentLoader::COMING_SOON};
        // The match is exact, so a different case or a stray space makes a category unknown. The
        // whole list goes into the message to show a typing mistake at once.
        if (std::find(known.begin(), known.end(), level.category) == known.end()) {
            std::string list;
            for (const auto& c : known) list += (list.empty() ? "" : ", ") + c;
            Fault(f, entry,
                  "unknown category " + Quote(level.category) + " (known: " + list +
                      "; add a new one to the checker's list on purpose)");
        }
        // Looks for a part of the given kind whose value starts with the prefix. The default empty
        // prefix matches every value, so the emoji rule asks for the kind alone while the logo
        // rule also asks for the folder.
        auto has = [&](PicturePartKind kind, const char* prefix = "") {
            return std::any_of(level.picture.begin(), level.picture.end(),
                               [&](const PicturePart& p) {
                                   return p.kind == kind && p.value.starts_with(prefix);
                               });
        };
        if (!comingSoon && set.name == LevelSetName::EmojiPuzzles && !has(PicturePartKind::Emoji))
            Fault(f, entry, "an emoji puzzle needs at least one emoji part");
        if (!comingSoon && set.name == LevelSetName::LogoPuzzles &&
            !has(PicturePartKind::Image, "sprites/logos/"))
            Fault(f, entry, "a logo puzzle needs a symbol drawn under sprites/logos/");
        for (size_t i = 0; i < level.picture.size(); ++i)
            Part(f, entry + ".picture[" + std::to_string(i) + "]", level.picture[i]);
    }

    void Part(const std::string& f, const std::string& entry, const PicturePart& part) {
        // Pictures go no further than the SVG check; the rest of the method is about text and the
        // fonts that draw it.
        if (part.kind == PicturePartKind::Image) {
            if (part.value.ends_with(".svg")) Svg(f, entry, part.value);
            return;
        }
        TTF_Font* face = Face(part.face);
        if (!face) {
            Fault(f, entry, "the font of face " + Quote(part.face) + " cannot be opened");
            return;
        }
        // The same test serves twice: it tells the splitter which characters the face can draw,
        // and then finds the letters in the plain runs that it cannot.
        auto faceHas = [face](char32_t c) {
            return SdlLibraries::Ttf()->GlyphIsProvided32(face, c) != 0;
        };
        for (const TextRun& run : TextRuns::Split(part.value, faceHas)) {
            if (run.emoji) {
                Emoji(f, entry, run.text);
                continue;
            }
            for (char32_t cp : Utf8::CodePoints(run.text)) {
                // Line breaks and spaces need no picture, and combining marks only change a
                // neighbour, so a face lacking them is no fault.
                if (cp == '\n' || cp == ' ' || IsCombining(cp) || faceHas(cp)) continue;
                Fault(f, entry,
                      "the " + part.face + " face has no letter " + Hex(cp) + " in " +
                          Quote(part.value));
                // One fault for each run is enough; the message quotes the whole text. Later runs
                // of the same part are still checked.
                break;
            }
        }
    }

    // Checks one emoji sequence in two steps: first that the font has each of its code points,
    // then that it joins them into one picture. The first fault ends the check, so a sequence with
    // a missing piece is not also reported as falling apart.
    void Emoji(const std::string& f, const std::string& entry, const std::string& cluster) {
        TTF_Font* font = EmojiFont();
        if (!font) {
            Fault(f, entry,
                  "emoji " + Quote(cluster) + " cannot be checked: no colour emoji font at " +
                      paths_.emojiFont);
            return;
        }
        for (char32_t cp : Utf8::CodePoints(cluster)) {
            if (cp < 0x80 || IsCombining(cp)) continue;  // keycap digits and joiners
            if (!SdlLibraries::Ttf()->GlyphIsProvided32(font, cp)) {
                Fault(f, entry,
                      "emoji " + Quote(cluster) + ": the colour emoji font has no " + Hex(cp));
                return;
            }
        }
        // A sequence the font does not join falls apart into its pieces, side by side.
        int w = 0, h = 0;
        // The limit is one and a half times the width of a single emoji. If a single one is 100
        // wide, a joined sequence of about 100 passes, while two pictures side by side, about 200,
        // exceed 150 and are reported. SizeUTF8 returns 0 on success, and a reference width of 0
        // means there is nothing to compare with, so the test is skipped.
        if (SdlLibraries::Ttf()->SizeUTF8(font, cluster.c_str(), &w, &h) == 0 && singleEmoji_ > 0 &&
            w > singleEmoji_ * 3 / 2)
            Fault(f, entry,
                  "emoji " + Quote(cluster) +
                      " is drawn as several pictures: the colour emoji font has no single picture "
                      "for this sequence");
    }

    // Returns the opened font of a face, or null when the face name is unknown or its file cannot
    // be opened. The font stays owned by this object, so callers must not close it.
    TTF_Font* Face(const std::string& face) {
        const char* file = TextRasterizer::FaceFile(face);
        if (!file) return nullptr;
        // Keyed by file, so faces that share a file share one font. A failed opening is remembered
        // as null and not tried again for every text part.
        auto [it, fresh] = faces_.try_emplace(file, nullptr);
        if (fresh) {
            std::string path = (fs::path(paths_.assetsDir) / "fonts" / file).string();
            const TtfCalls* ttf = SdlLibraries::Ttf();
            // These fonts are only asked which characters they contain, which does not depend on
            // the size they are opened at.
            it->second = ttf ? ttf->OpenFont(path.c_str(), 48) : nullptr;
        }
        return it->second;
    }

    TTF_Font* EmojiFont() {
        // A separate flag is needed because a null font could mean either not tried yet or not
        // found; with it, a missing font is looked for once.
        if (!emojiTried_) {
            emojiTried_ = true;
            const TtfCalls* ttf = SdlLibraries::Ttf();
            // The size has to be that of the font's one strike, as a bitmap font cannot be opened
            // at sizes it does not hold.
            emoji_ = ttf ? ttf->OpenFont(paths_.emojiFont.c_str(), kEmojiStrike) : nullptr;
            int h = 0;
            if (emoji_)
                SdlLibraries::Ttf()->SizeUTF8(emoji_, "\xF0\x9F\x98\x80", &singleEmoji_, &h);
        }
        return emoji_;
    }

    // ---- Prices and requirements a player can meet by playing.

    static int Coins(const LevelContent& level) {
        return RewardRules::ForLevel(level.difficulty, false).coins;
    }

    // Compares each pack's price with the most a player could have earned before it. The total
    // takes the earlier packs of the pack's own set and all playable packs of the others, whatever
    // those cost, and takes off no coins already spent. It is therefore an upper limit: a price
    // above it can never be met, while one below it is not shown to be easy.
    void Progression(const std::map<LevelSetName, SetContent>& sets) {
        // What playing every other level once earns: three stars on each level, every bonus
        // and daily puzzle.
        for (const auto& [name, set] : sets) {
            // Daily packs are not priced here, but their levels still count as earnings for the
            // other sets in the loop below.
            if (name == LevelSetName::DailyPuzzles) continue;
            for (size_t p = 0; p < Playable(set); ++p) {
                long trophies = 0, coins = 0;
                for (const auto& [otherName, other] : sets) {
                    // For pack 2 of a set, its own packs 0 and 1 count, and every playable pack of
                    // each other set. For pack 0, its own set adds nothing.
                    size_t packs = otherName == name ? p : Playable(other);
                    for (size_t q = 0; q < packs; ++q)
                        for (const LevelContent& level : other.packs[q].levels) {
                            trophies += otherName == LevelSetName::DailyPuzzles
                                            ? RewardRules::DAILY_OR_BONUS_TROPHIES
                                            : RewardRules::TrophiesForStars(3);
                            coins += Coins(level);
                        }
                    // Bonus level b counts only if pack b does: with two packs counted and five
                    // bonus levels, the first two are added. The smaller number also keeps the
                    // index inside a list shorter than the packs, as in a set without bonus
                    // levels.
                    for (size_t b = 0; b < std::min(packs, other.bonusLevels.size()); ++b) {
                        trophies += RewardRules::DAILY_OR_BONUS_TROPHIES;
                        coins += Coins(other.bonusLevels[b]);
                    }
                }
                const PackContent& pack = set.packs[p];
                std::string where = "packs[" + std::to_string(p) + "]";
                // Trophies and coins are compared separately, so one pack can give two faults. A
                // price equal to the total passes, as everything earned just covers it.
                if (pack.trophyPrice > trophies)
                    Fault(set.file, where,
                          "needs " + std::to_string(pack.trophyPrice) + " trophies, but at most " +
                              std::to_string(trophies) + " can be earned before it");
                if (pack.coinPrice > coins)
                    Fault(set.file, where,
                          "costs " + std::to_string(pack.coinPrice) +
                              " coins, but playing earns at most " + std::to_string(coins) +
                              " before it");
            }
        }
    }

    // ---- Sprites: named by the layouts, by the code, and the art every screen is built with.

    bool Exists(const std::string& relative) const {
        // The error code makes a path that cannot be examined count as absent instead of throwing.
        std::error_code ec;
        return fs::is_regular_file(fs::path(paths_.assetsDir) / relative, ec);
    }

    void Svg(const std::string& f, const std::string& entry, const std::string& relative) {
        // Remembers the path whether or not the file proves good, so a sprite used in twenty
        // places is parsed once and reported once. The paths are compared as text, so callers must
        // pass them relative to the assets folder and with forward slashes.
        if (!svgChecked_.insert(relative).second) return;
        Vec2 size;
        // The size is read only after the call has succeeded. A drawing that parses but has no
        // width or height is refused as well.
        if (!vectors_.IntrinsicSize((fs::path(paths_.assetsDir) / relative).string(), size) ||
            size.x <= 0 || size.y <= 0)
            Fault(f, entry, "sprite " + Quote(relative) + " is not a readable SVG with a size");
    }

    void Sprite(const std::string& f, const std::string& entry, const std::string& relative) {
        // Tested before the SVG check, which looks at each path once: a missing file is thus
        // reported at every place that names it, not just the first.
        if (!Exists(relative)) {
            Fault(f, entry,
                  "sprite " + Quote(relative) + " does not exist under " + paths_.assetsDir);
            return;
        }
        if (relative.ends_with(".svg")) Svg(f, entry, relative);
    }

    void Layouts() {
        fs::path dir = fs::path(paths_.contentDir) / "layouts";
        std::error_code ec;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            bool ok = false;
            std::string text = Read(file, ok);
            // Parsing without exceptions gives a discarded value for bad text, so one broken file
            // is reported and the others are still read.
            json doc = json::parse(text, nullptr, false);
            if (!ok || doc.is_discarded()) {
                Fault(file.string(), "", "is not valid JSON");
                continue;
            }
            LayoutNode(file.string(), doc, "");
        }
    }

    // What would stop the game reading the layouts (sprites are checked one by one above, and
    // for being readable SVG too).
    void GameLayouts() {
        // Loads the real scene layout with the game's own loader under a throwaway root, which is
        // destroyed again whether or not the load succeeded.
        auto root = SceneObject::CreateRoot("Scene");
        std::string error;
        fs::path scene = fs::path(paths_.contentDir) / "layouts" / "scene.json";
        if (!LayoutLoader().LoadFile(scene.string(), *root, error)) Fault(error);
        root->Destroy();
    }

    // Walks any JSON value down to its leaves, looking for "sprite" keys at every depth. Named
    // objects extend the path used in messages: a "Title" inside "Header" is reported as
    // Header/Title. Arrays and unnamed objects pass the path on unchanged.
    void LayoutNode(const std::string& file, const json& node, const std::string& path) {
        if (node.is_array()) {
            for (const json& child : node) LayoutNode(file, child, path);
            return;
        }
        // Numbers, strings, booleans and null end the descent here.
        if (!node.is_object()) return;
        std::string here = path;
        if (auto name = node.find("name"); name != node.end() && name->is_string())
            here += (here.empty() ? "" : "/") + name->get<std::string>();
        for (const auto& [key, value] : node.items()) {
            // An empty sprite name counts as no sprite. It falls through to the recursive call,
            // which returns at once on a plain string.
            if (key == "sprite" && value.is_string() && !value.get<std::string>().empty())
                Sprite(file, here, value.get<std::string>());
            else
                LayoutNode(file, value, here);
        }
    }

    void RequiredSprites() {
        // The class name in front is needed: inside Check the bare name means this very method,
        // which returns nothing. No single file asks for these sprites, so the assets folder
        // stands in its place in the message.
        for (const std::string& sprite : ContentChecker::RequiredSprites())
            Sprite(paths_.assetsDir, "the art every screen is built with", sprite);
    }

    void EverySvg() {
        fs::path root = fs::path(paths_.assetsDir) / "sprites";
        std::error_code ec;
        // Advancing through increment with an error code, not through ++, makes a folder that
        // cannot be read end the walk instead of throwing.
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".svg") {
                // Turned into the form the layouts and code use, such as sprites/ui/coin.svg, so
                // that the record of checked files recognises it.
                std::string relative = fs::relative(it->path(), paths_.assetsDir).generic_string();
                Svg(it->path().string(), "", relative);
            }
    }

    void SourceSprites() {
        // Matches a complete quoted path from sprites/ to .svg or .png, with the quotes left out
        // of the captured group. A name put together from pieces, such as "sprites/ui/" plus a
        // variable, has no extension inside its quotes and does not match; art named that way has
        // to be in the required list to be checked for existence.
        static const std::regex literal(R"re("(sprites/[A-Za-z0-9_./-]+\.(?:svg|png))")re");
        for (const std::string& dir : paths_.sourceDirs) {
            std::error_code ec;
            std::vector<fs::path> files;
            for (auto it = fs::recursive_directory_iterator(dir, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                std::string ext = it->path().extension().string();
                if (it->is_regular_file() && (ext == ".cpp" || ext == ".h"))
                    files.push_back(it->path());
            }
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                std::ifstream in(file);
                std::string line;
                // A line may name several sprites, so the inner loop goes on from match to match.
                for (int n = 1; std::getline(in, line); ++n)
                    for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end;
                         ++m)
                        Sprite(file.string(), "line " + std::to_string(n), (*m)[1].str());
            }
        }
    }

    // ---- The tournament's name lists: list 2's names end in a digit and a small letter, which
    // the game cuts.

    void Names() {
        // Checks both lists for size, form and repeated names. Only list 2 carries the two extra
        // characters, so its names are cut first and the same rules then apply to what the player
        // would see.
        for (int list = 1; list <= 2; ++list) {
            fs::path file =
                fs::path(paths_.contentDir) / "names" / ("names_" + std::to_string(list) + ".json");
            bool ok = false;
            std::string text = Read(file, ok);
            if (!ok) {
                Fault(file.string(), "", "cannot be read");
                continue;
            }
            json doc = json::parse(text, nullptr, false);
            if (doc.is_discarded() || !doc.is_array()) {
                Fault(file.string(), "", "must be a JSON array of names");
                continue;
            }
            // A list that is too short is reported, but its entries are still checked.
            if (doc.size() < static_cast<size_t>(ContentChecker::kMinNames))
                Fault(file.string(), "",
                      "holds " + std::to_string(doc.size()) + " names; at least " +
                          std::to_string(ContentChecker::kMinNames) + " are needed");
            // Made anew for each list, so the same name may stand in both.
            std::map<std::string, size_t> seen;
            for (size_t i = 0; i < doc.size(); ++i) {
                std::string where = "[" + std::to_string(i) + "]";
                if (!doc[i].is_string()) {
                    Fault(file.string(), where, "must be a string");
                    continue;
                }
                std::string name = doc[i].get<std::string>(), shown = name;
                if (list == 2) {
                    size_t n = name.size();
                    // The length is tested first, as the two indices below it would wrap on a
                    // shorter name. The casts matter because the character tests are undefined for
                    // negative values, which bytes beyond ASCII can be.
                    if (n < 2 || !std::isdigit(static_cast<unsigned char>(name[n - 2])) ||
                        !std::islower(static_cast<unsigned char>(name[n - 1]))) {
                        Fault(file.string(), where,
                              Quote(name) +
                                  " must end in a digit and a small letter (the two "
                                  "characters the game cuts), e.g. \"SunnyOtter4k\"");
                        continue;
                    }
                    // For SunnyOtter4k, twelve characters long, the 4 and the k are at 10 and 11,
                    // and the first ten, SunnyOtter, remain.
                    shown = name.substr(0, n - 2);
                }
                // Plain ranges instead of a library test, so that the locale cannot let in other
                // letters.
                bool letters = std::all_of(shown.begin(), shown.end(), [](char c) {
                    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                });
                if (!letters || shown.size() < 3 || shown.size() > ContentChecker::kMaxShownName)
                    Fault(file.string(), where,
                          Quote(name) + " must show as 3 to " +
                              std::to_string(ContentChecker::kMaxShownName) + " letters A-Z" +
                              (list == 2 ? " before its last two characters" : ""));
                // Compared in capitals, so Otter and OTTER count as the same name.
                std::string upper = shown;
                std::transform(upper.begin(), upper.end(), upper.begin(),
                               [](char c) { return std::toupper(c); });
                // Emplacing keeps the first index, so a third repeat also points back to the first
                // entry. A name already reported for its form is entered too, and can be reported
                // again as a repeat.
                auto [it, fresh] = seen.emplace(upper, i);
                if (!fresh)
                    Fault(file.string(), where,
                          Quote(name) + " shows the same as [" + std::to_string(it->second) + "]");
            }
        }
    }

    void Sounds() {
        // The clips the game plays, as its sound manager names them.
        for (const std::string& clip : SoundManager().clips()) {
            fs::path file = fs::path(paths_.assetsDir) / clip;
            bool ok = false;
            std::string bytes = Read(file, ok);
            // Looks at the header only: RIFF at the start and WAVE at offset 8, with the chunk
            // size in the four bytes between left unread. Anything shorter than 44 bytes is
            // refused before the comparison. The sound itself is not decoded.
            if (!ok)
                Fault(file.string(), "", "is missing (scripts/make-sounds.sh makes the sounds)");
            else if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 ||
                     bytes.compare(8, 4, "WAVE") != 0)
                Fault(file.string(), "", "is not a WAV file");
        }
    }

    // A reference, so the checker that made this object must stay alive while it runs.
    const ContentCheckPaths& paths_;
    std::vector<std::string> faults_;
    VectorRasterizer vectors_;
    std::set<std::string> svgChecked_;
    // From font file name to the opened font, or null if opening failed.
    std::map<std::string, TTF_Font*> faces_;
    TTF_Font* emoji_ = nullptr;
    bool emojiTried_ = false;
    // Width of one emoji at the size the font is opened at; 0 until that has been measured.
    int singleEmoji_ = 0;
};

}  // namespace

ContentChecker::ContentChecker(ContentCheckPaths paths) : paths_(std::move(paths)) {}

std::vector<std::string> ContentChecker::Run() {
    // The temporary lives until the end of this statement, so the fonts are closed once the list
    // has been handed over. Each call starts with empty records and reads everything again.
    return Check(paths_).Run();
}

const std::vector<std::string>& ContentChecker::RequiredSprites() {
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // program.
    static const std::vector<std::string> sprites = [] {
        std::vector<std::string> s;
        for (const char* name :
             {"coin", "trophy", "star", "star_empty", "hint_normal", "hint_arrows", "hint_rocket",
              "advert", "lock", "skull", "checkmark", "medal_gold", "medal_silver", "medal_bronze",
              "key", "slot", "dialog"})
            s.push_back(std::string("sprites/ui/") + name + ".svg");
        // Every colour is paired with every state, nine files in all, from gift_green_closed to
        // gift_orange_lid.
        for (const char* colour : {"green", "purple", "orange"})
            for (const char* state : {"closed", "open", "lid"})
                s.push_back(std::string("sprites/ui/gift_") + colour + "_" + state + ".svg");
        for (const char* icon : {"home", "settings", "store", "quests", "share", "noads", "levels",
                                 "tournament", "gift", "countdown", "close", "play", "next"})
            s.push_back(std::string("sprites/ui/icon_") + icon + ".svg");
        for (int i = 0; i < 8; ++i)
            s.push_back("sprites/packs/nature_" + std::to_string(i) + ".svg");
        // Backgrounds and avatars are both numbered 0 to 11, so one loop names the two.
        for (int i = 0; i < 12; ++i) {
            s.push_back("sprites/backgrounds/background_" + std::to_string(i) + ".svg");
            s.push_back("sprites/avatars/avatar_" + std::to_string(i) + ".svg");
        }
        for (const char* brand : {"publisher_logo", "developer_logo", "app_icon"})
            s.push_back(std::string("sprites/brand/") + brand + ".svg");
        return s;
    }();
    return sprites;
}

const std::vector<std::string>& ContentChecker::Categories() {
    // A level's category must equal one of these exactly. The order matters only for the message
    // that lists them.
    static const std::vector<std::string> categories{
        "idiom",   "saying",  "phrase", "compound word", "expression", "proverb",
        "word",    "symbol",  "object", "nature",        "character",  "animal",
        "food",    "place",   "sign",   "flag",          "instrument", "landmark",
        "science", "weather", "sport",  "music",         "holiday",    "name"};
    return categories;
}

}  // namespace quorvel
