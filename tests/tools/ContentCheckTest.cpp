/*
 * Runs the content checker over throwaway catalogues to prove both that a correct one gives no
 * faults and that a spoilt one gives the right fault. Fixture builds the catalogue in memory as
 * JSON, a test may damage it, and Check writes it to a temporary folder, runs ContentChecker there
 * and returns its fault lines. The table of bad cases sends one damaged catalogue after another
 * down that path, while the asset test swaps in a folder of links with some files removed or
 * replaced. The last test skips the fixture and checks the real content, so new content that
 * breaks a rule fails here. Since each bad case starts from the passing fixture, a new release
 * rule usually means changing Fixture first and then adding a case.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ContentChecker.h"
#include "app/PuzzleCurve.h"
#include "platform/Log.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// QUORVEL_SOURCE_DIR has to be a string literal supplied by the build, because it is joined to the
// literal beside it at compile time.
const std::string kAssets = QUORVEL_SOURCE_DIR "/assets";
const std::string kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Turns a number into capitals, counting in base 26 with A as zero and padding to two letters: 0
// gives AA, 25 gives AZ, 26 gives BA, 107 gives ED. Different numbers give different strings,
// because only a single letter is padded and longer results never start with A. The fixture relies
// on this for unique answers and names, and on the output being letters alone, since answers may
// not leave A-Z.
std::string Letters(size_t i) {
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('A' + i % 26));
        i /= 26;
    } while (i > 0);
    return s.size() < 2 ? "A" + s : s;
}

// Builds the fields common to all levels, with one answer line and one picture part. The grade and
// tricks are left out here; Graded adds them where a set needs them.
json Level(const std::string& answer, int difficulty, json part) {
    return {{"answer", {answer}},
            {"difficulty", difficulty},
            {"category", "phrase"},
            {"picture", json::array({std::move(part)})}};
}

// A grade each set's curve accepts for level l of pack p (day n of the daily calendar), and a
// trick no neighbour plays.
int GradeFor(const std::string& set, int p, int l, int n) {
    // Steps up one grade every three packs: packs 0 to 2 get 1, packs 3 to 5 get 2, and packs 9 to
    // 11 get 4. The cap of 5 would matter only from pack 12 on.
    if (set == "WordPuzzles") return p == 0 ? 1 : std::min(5, 1 + p / 3);
    // The last of the nine levels is the hardest of its pack.
    if (set == "HardWordPuzzles") return l == 8 ? 4 : 3;
    if (set == "DailyPuzzles") {
        // The calendar is graded by weekday, not by pack, so the running day number n decides.
        // Days 0 and 6 of the week get 3 and the others alternate between 1 and 2.
        int weekday = PuzzleCurve::DailyWeekday(n);
        return weekday == 0 || weekday == 6 ? 3 : 1 + n % 2;
    }
    return 2;
}
json Graded(json level, const std::string& set, int p, int l, int n) {
    level["grade"] = GradeFor(set, p, l, n);
    // Even packs draw on tricks 0 to 9 and odd packs on 10 to 19, so neither the next level nor
    // the next pack repeats one. The bonus level passes l = 9 and takes the tenth place of its
    // range. The list needs at least 20 tricks for this, or at() throws.
    level["tricks"] = {PuzzleCurve::Tricks().at(static_cast<size_t>((p % 2) * 10 + l))};
    return level;
}

// The placeholder pack that closes each set except the daily one. Its single level carries no
// grade or tricks, and the checker does not count it among the playable packs: the case that
// removes one word pack leaves 12 entries and expects a count of 11.
json ComingSoon(const std::string& prefix) {
    return {{"id", prefix + "_coming_soon"},
            {"name", "Coming Soon"},
            {"style", "Purple"},
            {"levels",
             {Level("COMING SOON", 0,
                    {{"text", "COMING SOON"}, {"size", 110}, {"color", "#7A7A7A"}})}}};
}

// The smallest catalogue that meets every release rule: each set has the packs a release needs,
// every level a unique answer and the picture its set asks for.
struct Fixture {
    json sets = json::object();  // file stem -> set file
    json layout;
    json names1 = json::array(), names2 = json::array();

    // Builds a whole set file of nine-level packs. A daily set gets no closing placeholder.
    static json Set(const std::string& name, const std::string& prefix, int packs, int difficulty,
                    json part, bool daily = false) {
        json set{{"set", name}, {"packs", json::array()}};
        // Runs on across packs instead of restarting, so it serves both as the answer's number and
        // as the day of the calendar. Level 0 of pack 2 is n = 18, answer ANSWER AS.
        size_t n = 0;
        for (int p = 0; p < packs; ++p) {
            json pack{{"id", prefix + "_" + std::to_string(p + 1)},
                      {"name", "Pack " + std::to_string(p + 1)},
                      {"style", "Green"},
                      {"levels", json::array()}};
            for (int l = 0; l < 9; ++l, ++n)
                pack["levels"].push_back(Graded(Level("ANSWER " + Letters(n), difficulty, part),
                                                name, p, l, static_cast<int>(n)));
            set["packs"].push_back(pack);
        }
        if (!daily) set["packs"].push_back(ComingSoon(prefix));
        return set;
    }

    Fixture() {
        json text{{"text", "WORD"}};
        json word = Set("WordPuzzles", "word_puzzles", 12, 0, text);
        word["bonus"] = json::array();
        // One bonus per pack, named by pack index. The answers start with BONUS so they cannot
        // clash with the ordinary ones of the same set.
        for (int p = 0; p < 12; ++p)
            word["bonus"].push_back(
                {{"pack", p},
                 {"level", Graded(Level("BONUS " + Letters(p), 3, text), "WordPuzzles", p, 9, 0)}});
        sets["word_puzzles"] = word;

        json christmas = Set("ChristmasWordPuzzles", "christmas_word_puzzles", 3, 0, text);
        for (int p = 0; p < 3; ++p) christmas["packs"][p]["coinPrice"] = 300;
        sets["christmas_word_puzzles"] = christmas;

        json hard = Set("HardWordPuzzles", "hard_word_puzzles", 5, 1, text);
        // Requirements of 1000 to 5000, strictly rising as the hard set demands; the bad case that
        // sets pack 3 to 3000 only ties with pack 2 and must already fail.
        for (int p = 0; p < 5; ++p) hard["packs"][p]["trophyPrice"] = 1000 * (p + 1);
        sets["hard_word_puzzles"] = hard;

        sets["emoji_puzzles"] =
            Set("EmojiPuzzles", "emoji_puzzles", 5, 0, {{"emoji", "\xF0\x9F\x90\xB1"}});  // cat
        sets["logo_puzzles"] =
            Set("LogoPuzzles", "logo_puzzles", 5, 0, {{"image", "sprites/logos/heart.svg"}});
        // 41 packs of nine make 369 days, just over the 365 needed; one pack fewer leaves 360.
        sets["daily_puzzles"] = Set("DailyPuzzles", "daily_puzzles", 41, 4, text, true);

        layout = {
            {"name", "Canvas"},
            {"children", {{{"name", "Coin"}, {"image", {{"sprite", "sprites/ui/coin.svg"}}}}}}};
        // Exactly the minimum of 150 names per list. Names of the second list end in a digit and a
        // small letter, and what stands before those two characters must be a valid name by
        // itself.
        for (size_t i = 0; i < 150; ++i) {
            names1.push_back("Player" + Letters(i));
            names2.push_back("Rival" + Letters(i) + "4k");
        }
    }

    json& set(const char* stem) { return sets[stem]; }
    // Returns a reference into the fixture, so a case can edit the level in place. The JSON
    // operator[] creates what it does not find, so a mistyped stem or an index past the end adds
    // an empty entry instead of failing.
    json& level(const char* stem, int pack, int level) {
        return sets[stem]["packs"][pack]["levels"][level];
    }
};

class ContentCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The process id and test name keep tests that run side by side out of each other's
        // folders. Anything left by an earlier run with the same name is cleared first.
        dir_ = fs::temp_directory_path() /
               ("quorvel-content-check-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Log::SetQuiet(false);
    }

    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the checker can read it.
        std::ofstream(file) << text;
    }

    // Writes the fixture out in the folder layout the checker reads and returns the faults found.
    // Without other arguments it uses the real assets and scans no source code.
    std::vector<std::string> Check(const Fixture& f, const std::string& assets = kAssets,
                                   std::vector<std::string> sources = {}) {
        fs::path content = dir_ / "content";
        // The content folder is rebuilt on each call, so a test that checks many catalogues in a
        // loop never sees files from the one before.
        fs::remove_all(content);
        for (const auto& [stem, set] : f.sets.items())
            Write(content / "levels" / (stem + ".json"), set.dump(1));
        Write(content / "layouts" / "scene.json", f.layout.dump(1));
        Write(content / "names" / "names_1.json", f.names1.dump(1));
        Write(content / "names" / "names_2.json", f.names2.dump(1));
        ContentCheckPaths paths{content.string(), assets, std::move(sources), kEmojiFont};
        return ContentChecker(paths).Run();
    }

    // An assets folder like the real one, made of links, without the files named and with the
    // extra files given.
    std::string AssetsWithout(const std::vector<std::string>& left,
                              const std::vector<std::pair<std::string, std::string>>& added = {}) {
        // This folder is not emptied first, and creating a link over an existing path throws, so
        // call this at most once in a test.
        fs::path root = dir_ / "assets";
        for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
            if (!entry.is_regular_file()) continue;
            // Paths are compared relative to the assets folder and with forward slashes, the form
            // in which callers name the files to leave out.
            std::string relative = fs::relative(entry.path(), kAssets).generic_string();
            if (std::find(left.begin(), left.end(), relative) != left.end()) continue;
            fs::create_directories((root / relative).parent_path());
            fs::create_symlink(entry.path(), root / relative);
        }
        for (const auto& [relative, text] : added) {
            // Never write through a link into the real assets.
            fs::remove(root / relative);
            Write(root / relative, text);
        }
        return root.string();
    }

    static std::string Lines(const std::vector<std::string>& faults) {
        std::string out;
        for (const auto& f : faults) out += "\n  " + f;
        return out;
    }

    fs::path dir_;
};

// The tests that expect a fault-free catalogue or walk all the bad cases are skipped without this
// font, as emoji parts are checked against it.
bool EmojiFontInstalled() {
    return fs::exists(kEmojiFont);
}

TEST_F(ContentCheck, ACatalogueMeetingEveryRulePasses) {
    if (!EmojiFontInstalled()) GTEST_SKIP() << "no colour emoji font installed";
    std::vector<std::string> faults = Check(Fixture());
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// Each case breaks one rule of a passing catalogue; the checker must name the file, the entry
// and the fault.
struct BadCase {
    const char* name;
    std::function<void(Fixture&)> spoil;
    std::vector<std::string> expected;  // all in one fault line
};

const BadCase kBadCases[] = {
    {"loader: a lower-case answer",
     [](Fixture& f) { f.level("word_puzzles", 0, 1)["answer"] = {"Answer B"}; },
     {"word_puzzles.json: packs[0].levels[1]", "outside A-Z", "'n'"}},
    {"loader: a pack id in two files",
     [](Fixture& f) { f.set("logo_puzzles")["packs"][0]["id"] = "emoji_puzzles_1"; },
     {"logo_puzzles.json: packs[0]", "\"emoji_puzzles_1\" is already used"}},
    {"too few word packs",
     [](Fixture& f) {
         f.set("word_puzzles")["packs"].erase(0);
         // The bonus of the last pack goes too, so that bonuses and packs stay equal in number and
         // only the pack count is at fault.
         f.set("word_puzzles")["bonus"].erase(11);
     },
     {"word_puzzles.json: packs: has 11 packs", "at least 12"}},
    {"a word pack without its bonus level",
     [](Fixture& f) { f.set("word_puzzles")["bonus"].erase(11); },
     {"word_puzzles.json: bonus: has 11 bonus levels", "12 packs needs one"}},
    {"the first pack locked",
     [](Fixture& f) { f.set("word_puzzles")["packs"][0]["coinPrice"] = 100; },
     {"word_puzzles.json: packs[0]: the first pack", "free and open"}},
    {"a long first answer",
     [](Fixture& f) {
         f.level("word_puzzles", 0, 0)["answer"] = {"A MUCH LONGER", "ANSWER"};
     },
     {"word_puzzles.json: packs[0].levels[0]", "guided key"}},
    {"a Christmas pack id out of order",
     [](Fixture& f) { f.set("christmas_word_puzzles")["packs"][1]["id"] = "christmas_extra"; },
     {"christmas_word_puzzles.json: packs[1]", "must be \"christmas_word_puzzles_2\""}},
    {"a free Christmas pack",
     [](Fixture& f) { f.set("christmas_word_puzzles")["packs"][2].erase("coinPrice"); },
     {"christmas_word_puzzles.json: packs[2]", "opened with coins"}},
    {"a fourth Christmas pack",
     [](Fixture& f) {
         json& packs = f.set("christmas_word_puzzles")["packs"];
         // The other prefix gives the extra pack an id of its own. The copy is taken before the
         // temporary set is destroyed.
         json extra = Fixture::Set("ChristmasWordPuzzles", "christmas_word_puzzles_x", 1, 0,
                                   {{"text", "SNOW"}})["packs"][0];
         // Set numbers its answers from the start again, so without the added X they would repeat
         // those of the first Christmas pack and bring in a second fault.
         for (auto& level : extra["levels"])
             level["answer"][0] = level["answer"][0].get<std::string>() + " X";
         extra["coinPrice"] = 300;
         // Index 3 is where the placeholder stood; inserting there keeps it last.
         packs.insert(packs.begin() + 3, extra);
     },
     {"christmas_word_puzzles.json: packs: has 4 packs", "exactly 3"}},
    {"an ordinary level among the hard ones",
     [](Fixture& f) { f.level("hard_word_puzzles", 2, 4)["difficulty"] = 0; },
     {"hard_word_puzzles.json: packs[2].levels[4]", "difficulty 1 or 2"}},
    {"hard trophy requirements that stop growing",
     [](Fixture& f) { f.set("hard_word_puzzles")["packs"][3]["trophyPrice"] = 3000; },
     {"hard_word_puzzles.json: packs[3]", "more trophies pack by pack"}},
    {"an emoji puzzle of words only",
     [](Fixture& f) {
         // The outer braces are the list of parts, the next pair is the one part, and the inner
         // pair is its key and value.
         f.level("emoji_puzzles", 1, 2)["picture"] = {{{"text", "CAT"}}};
     },
     {"emoji_puzzles.json: packs[1].levels[2]", "at least one emoji part"}},
    {"a logo puzzle without a symbol",
     [](Fixture& f) {
         f.level("logo_puzzles", 4, 8)["picture"] = {{{"text", "HEART"}}};
     },
     {"logo_puzzles.json: packs[4].levels[8]", "sprites/logos/"}},
    {"a short daily calendar",
     [](Fixture& f) { f.set("daily_puzzles")["packs"].erase(40); },
     {"daily_puzzles.json: packs: holds 360 daily puzzles", "365"}},
    {"a word puzzle without a grade",
     [](Fixture& f) { f.level("word_puzzles", 3, 4).erase("grade"); },
     {"word_puzzles.json: packs[3].levels[4]: has no \"grade\""}},
    {"an easy weekend among the daily puzzles",
     [](Fixture& f) {
         // Pack 10 covers days 90 to 98, longer than a week, so weekend days are among those
         // lowered.
         for (int l = 0; l < 9; ++l) f.level("daily_puzzles", 10, l)["grade"] = 1;
     },
     {"daily_puzzles.json: daily puzzles", "the weekend's grades"}},
    {"a misspelt category",
     [](Fixture& f) { f.level("word_puzzles", 3, 3)["category"] = "expresion"; },
     {"word_puzzles.json: packs[3].levels[3]", "unknown category \"expresion\""}},
    {"an emoji sequence the font cannot join",
     [](Fixture& f) {
         // cat, zero-width joiner, dragon: two pictures side by side
         f.level("emoji_puzzles", 0,
                 0)["picture"] = {{{"emoji", "\xF0\x9F\x90\x88\xE2\x80\x8D\xF0\x9F\x90\x89"}}};
     },
     {"emoji_puzzles.json: packs[0].levels[0].picture[0]", "several pictures"}},
    {"a letter the face cannot draw",
     [](Fixture& f) {
         f.level("word_puzzles", 5,
                 0)["picture"] = {{{"text", "\xE6\x97\xA5 SUN"}, {"face", "thin"}}};
     },
     {"word_puzzles.json: packs[5].levels[0].picture[0]", "thin face has no letter U+65E5"}},
    {"a layout naming a missing sprite",
     [](Fixture& f) { f.layout["children"][0]["image"]["sprite"] = "sprites/ui/nothing.svg"; },
     {"scene.json: Canvas/Coin: sprite \"sprites/ui/nothing.svg\" does not exist"}},
    {"a layout the game would refuse",
     [](Fixture& f) { f.layout["children"][0]["image"]["radius"] = -4; },
     {"scene.json: Canvas/Coin: image: \"radius\" must be between 0 and"}},
    {"a coin price no player can earn",
     [](Fixture& f) { f.set("christmas_word_puzzles")["packs"][0]["coinPrice"] = 100000000; },
     {"christmas_word_puzzles.json: packs[0]: costs 100000000 coins", "earns at most"}},
    {"a trophy requirement no player can reach",
     [](Fixture& f) {
         // Pack 0 stays free, as its own rule demands, and the equal prices after it do not fall,
         // so the fault is about reach alone.
         for (int p = 1; p < 12; ++p) f.set("word_puzzles")["packs"][p]["trophyPrice"] = 100000000;
     },
     {"word_puzzles.json: packs[1]: needs 100000000 trophies", "can be earned before it"}},
    {"trophy requirements that fall",
     [](Fixture& f) { f.set("emoji_puzzles")["packs"][0]["trophyPrice"] = 500; },
     {"emoji_puzzles.json: packs[1]: needs 0 trophies, fewer than the pack before it (500)"}},
    {"too few names",
     [](Fixture& f) { f.names1.erase(f.names1.begin() + 100, f.names1.end()); },
     {"names_1.json: holds 100 names", "at least 150"}},
    {"a name of list 2 without its suffix",
     [](Fixture& f) { f.names2[7] = "RivalAH"; },
     {"names_2.json: [7]: \"RivalAH\" must end in a digit and a small letter"}},
    {"a name that is not plain letters",
     [](Fixture& f) { f.names1[3] = "Player_3"; },
     {"names_1.json: [3]: \"Player_3\" must show as 3 to 12 letters"}},
    {"a name of list 2 too long once cut",
     [](Fixture& f) { f.names2[2] = "RivalWithALongName4k"; },
     {"names_2.json: [2]", "before its last two characters"}},
    {"a name given twice",
     [](Fixture& f) { f.names1[9] = "playeraa"; },
     {"names_1.json: [9]: \"playeraa\" shows the same as [0]"}},
    {"a name list in another shape",
     [](Fixture& f) {
         // Wraps the list in an object under a key, which is valid JSON but not the array
         // expected.
         f.names2 = {{"names", f.names2}};
     },
     {"names_2.json: must be a JSON array of names"}},
};

TEST_F(ContentCheck, FindsEveryKindOfFault) {
    if (!EmojiFontInstalled()) GTEST_SKIP() << "no colour emoji font installed";
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so the damage of one never reaches the next.
        Fixture f;
        c.spoil(f);
        std::vector<std::string> faults = Check(f);
        // All expected parts must stand in a single line; a file name in one fault and the reason
        // in another do not count. Further faults are tolerated, and the whole list is printed
        // when the match fails.
        bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& fault) {
            return std::all_of(c.expected.begin(), c.expected.end(), [&](const std::string& part) {
                return fault.find(part) != std::string::npos;
            });
        });
        EXPECT_TRUE(found) << "no fault with " << c.expected.front() << "; got:" << Lines(faults);
    }
}

TEST_F(ContentCheck, FindsMissingAndBrokenAssets) {
    if (!EmojiFontInstalled()) GTEST_SKIP() << "no colour emoji font installed";
    // Covers four states: lock.svg and key.wav are absent, broken.svg is a new unreadable file,
    // and coins.wav replaces a good sound with text.
    std::string assets = AssetsWithout(
        {"sprites/ui/lock.svg", "sounds/key.wav"},
        {{"sprites/ui/broken.svg", "<svg not really"}, {"sounds/coins.wav", "not a sound"}});
    fs::path code = dir_ / "code" / "Screen.cpp";
    Write(
        code,
        "#include \"x.h\"\nauto a = \"sprites/ui/coin.svg\";\nauto b = \"sprites/ui/gone.svg\";\n");
    std::string all = Lines(Check(Fixture(), assets, {code.parent_path().string()}));
    for (const char* expected :
         {"the art every screen is built with: sprite \"sprites/ui/lock.svg\" does not exist",
          "broken.svg: sprite \"sprites/ui/broken.svg\" is not a readable SVG",
          "Screen.cpp: line 3: sprite \"sprites/ui/gone.svg\" does not exist",
          "key.wav: is missing", "coins.wav: is not a WAV file"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << all;
    EXPECT_EQ(all.find("line 2"), std::string::npos) << all;
}

// Breaks two files in different ways and expects both in one run, so an author sees all the damage
// at once. It needs no font check because it only looks for these two lines and ignores other
// faults.
TEST_F(ContentCheck, ReportsEveryBrokenFileNotJustTheFirst) {
    Fixture f;
    f.level("word_puzzles", 0, 2)["answer"] = json::array();
    f.level("logo_puzzles", 0, 2)["picture"][0]["image"] = "sprites/logos/none.svg";
    std::string all = Lines(Check(f));
    EXPECT_NE(all.find("word_puzzles.json: packs[0].levels[2]"), std::string::npos) << all;
    EXPECT_NE(all.find("logo_puzzles.json: packs[0].levels[2]"), std::string::npos) << all;
}

TEST_F(ContentCheck, ShippedContentPasses) {
    if (!EmojiFontInstalled()) GTEST_SKIP() << "no colour emoji font installed";
    ContentCheckPaths paths{QUORVEL_SOURCE_DIR "/content", kAssets, {}, kEmojiFont};
    // Sprite names in code are looked for in these folders only; a new folder with such names has
    // to be added here to be covered.
    for (const char* folder :
         {"core", "screens", "engagement", "presentation", "monetisation", "analytics", "app"})
        paths.sourceDirs.push_back(std::string(QUORVEL_SOURCE_DIR "/") + folder);
    std::vector<std::string> faults = ContentChecker(paths).Run();
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

}  // namespace
}  // namespace quorvel
