/*
 * Feeds the content loader small level files and checks both what it fills in and how it words
 * each refusal. The fixture holds one JSON document per level set in memory; a test changes them,
 * and loading writes them to a scratch folder first. Faults that a JSON value cannot express, such
 * as broken syntax or a repeated field, are written over the files by hand and loaded directly.
 * Other tests hand text straight to the parser or measure picture parts without any files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/ContentLoader.h"
#include "core/LevelSet.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A small catalogue that passes every check; each case below breaks one thing in it.
class ContentFixture : public ::testing::Test {
  protected:
    // Also called by the table test before each case, so it has to restore both the folder and all
    // the documents in files_.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorvel-content-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "content" / "levels");
        fs::create_directories(dir_ / "assets" / "sprites" / "logos");
        std::ofstream(dir_ / "assets" / "sprites" / "logos" / "heart.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
        // A link inside assets/ to a picture outside it.
        std::ofstream(dir_ / "elsewhere.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
        fs::create_symlink(dir_ / "elsewhere.svg",
                           dir_ / "assets" / "sprites" / "logos" / "out.svg");

        // The word puzzles get two real packs so that cases can break the second one and still
        // have an intact first pack to refer to.
        files_["word_puzzles.json"] = Set("WordPuzzles", "word_puzzles", 2);
        files_["christmas_word_puzzles.json"] =
            Set("ChristmasWordPuzzles", "christmas_word_puzzles", 1);
        files_["hard_word_puzzles.json"] = Set("HardWordPuzzles", "hard_word_puzzles", 1);
        files_["emoji_puzzles.json"] = Set("EmojiPuzzles", "emoji_puzzles", 1);
        files_["logo_puzzles.json"] = Set("LogoPuzzles", "logo_puzzles", 1);
        // The daily set differs in three ways: it has no coming-soon pack, no bonus list, and
        // difficulty 4 throughout. Two packs of nine give 18 puzzles.
        json daily = Set("DailyPuzzles", "daily_puzzles", 2);
        daily["packs"].erase(daily["packs"].size() - 1);
        daily.erase("bonus");
        for (auto& pack : daily["packs"])
            for (auto& level : pack["levels"]) level["difficulty"] = 4;
        files_["daily_puzzles.json"] = daily;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The JSON library reads a braced list of pairs that start with a string as an object and
    // other lists as arrays. So the answer becomes an array with one line and the picture an array
    // with one part, and a brace more or less changes the type.
    static json Level(const std::string& answer, int difficulty = 0) {
        return {{"answer", {answer}},
                {"difficulty", difficulty},
                {"category", "phrase"},
                {"picture", {{{"text", answer}, {"size", 60}}}}};
    }

    // realPacks packs of nine, the coming-soon pack and a bonus level for every real pack.
    static json Set(const std::string& name, const std::string& prefix, int realPacks) {
        json set = {{"set", name}, {"packs", json::array()}, {"bonus", json::array()}};
        for (int p = 0; p < realPacks; ++p) {
            // Ids count from 1 while the array counts from 0: packs[1] of the word puzzles is
            // word_puzzles_2.
            json pack = {{"id", prefix + "_" + std::to_string(p + 1)},
                         {"name", "Pack " + std::to_string(p + 1)},
                         {"style", "Green"},
                         {"levels", json::array()}};
            // Pack and level each give a letter, so packs[1].levels[3] is "LEVEL BD" and no answer
            // repeats within a set. The same answers do occur in the other sets, and the fixture
            // still loads.
            for (int l = 0; l < 9; ++l)
                pack["levels"].push_back(
                    Level(std::string("LEVEL ") + char('A' + p) + char('A' + l)));
            set["packs"].push_back(pack);
            // The bonus names its pack by index, and its level has difficulty 3, unlike the 0 of
            // the pack levels here.
            set["bonus"].push_back(
                {{"pack", p}, {"level", Level(std::string("BONUS ") + char('A' + p), 3)}});
        }
        json soon = Level("COMING SOON");
        // The closing pack holds exactly one level. Its answer, category and picture text are part
        // of what the loader recognises it by, as the coming-soon cases show.
        set["packs"].push_back({{"id", prefix + "_coming_soon"},
                                {"name", "Coming soon"},
                                {"style", "Blue"},
                                {"levels", {soon}}});
        return set;
    }

    // Only writes and never deletes: a document erased from files_ after a first Write would still
    // be on disk.
    void Write() {
        for (const auto& [name, content] : files_)
            std::ofstream(dir_ / "content" / "levels" / name) << content.dump(1);
    }
    // Writes every document again before loading, so a file damaged by hand is lost here. Tests
    // that damage text call Write themselves and then the loader.
    CatalogueLoadResult Load() {
        Write();
        return ContentLoader::LoadCatalogue((dir_ / "content").string(),
                                            (dir_ / "assets").string());
    }
    // A reference into the map, so changes made through it reach the next Load.
    json& Word() { return files_["word_puzzles.json"]; }

    fs::path dir_;
    // File name to document. The same names appear in the error messages and in the table of
    // faults.
    std::map<std::string, json> files_;
};

TEST_F(ContentFixture, TheFixtureLoadsWithItsDefaultsFilledIn) {
    // The emoji part gives only a position and the image part no size, which leaves the remaining
    // values to the defaults checked below.
    files_["emoji_puzzles.json"]["packs"][0]["levels"][0]["picture"] = {
        {{"emoji", "🐝🦵"}, {"pos", {-100, 50}}},
        {{"image", "sprites/logos/heart.svg"}, {"color", "#FF000080"}, {"rotation", 45}}};
    Word()["packs"][0]["levels"][1]["grade"] = 3;
    Word()["packs"][0]["levels"][1]["tricks"] = {"sounds-like", "count"};
    CatalogueLoadResult result = Load();
    ASSERT_TRUE(result.ok()) << result.error;
    const Catalogue& c = *result.catalogue;
    ASSERT_EQ(c.sets.size(), 6u);
    // The sets come out in the order of the enum whatever file each stood in, so position i holds
    // the set with value i.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.sets[i].name, static_cast<LevelSetName>(i));

    const SetContent& word = c.set(LevelSetName::WordPuzzles);
    // Two real packs and the coming-soon pack.
    ASSERT_EQ(word.packs.size(), 3u);
    EXPECT_EQ(word.packs[1].id, "word_puzzles_2");
    EXPECT_EQ(word.packs[1].style, LevelPackStyle::Green);
    EXPECT_EQ(word.packs[1].coinPrice, 0);
    ASSERT_EQ(word.bonusLevels.size(), 2u);
    EXPECT_EQ(word.bonusLevels[1].puzzleLines, std::vector<std::string>{"BONUS B"});

    EXPECT_EQ(word.packs[0].levels[0].grade, 0);  // the authoring notes are optional here
    EXPECT_TRUE(word.packs[0].levels[0].tricks.empty());
    EXPECT_EQ(word.packs[0].levels[1].grade, 3);
    EXPECT_EQ(word.packs[0].levels[1].tricks, (std::vector<std::string>{"sounds-like", "count"}));

    // This part states only its text and size; the face, colour, alignment, position and scale
    // below are what the loader put in, and the rectangle is estimated from the text.
    const PicturePart& text = word.packs[0].levels[0].picture[0];
    EXPECT_EQ(text.kind, PicturePartKind::Text);
    EXPECT_EQ(text.face, "regular");
    EXPECT_EQ(text.fontSize, 60);
    EXPECT_EQ(text.color, Color::Rgb255(40, 40, 40));
    EXPECT_EQ(text.alignment, TextAlign::MiddleCenter);
    EXPECT_EQ(text.position, Vec2(0, 0));
    EXPECT_EQ(text.scale, Vec2(1, 1));
    EXPECT_GT(text.rect.x, 300);  // "LEVEL AA" at 60 units
    EXPECT_LT(text.rect.x, 600);

    const auto& picture = c.set(LevelSetName::EmojiPuzzles).packs[0].levels[0].picture;
    EXPECT_EQ(picture[0].kind, PicturePartKind::Emoji);
    EXPECT_EQ(picture[0].fontSize, ContentLoader::DEFAULT_EMOJI_SIZE);
    EXPECT_EQ(picture[0].color, Color::White());
    EXPECT_EQ(picture[0].position, Vec2(-100, 50));
    EXPECT_EQ(picture[1].kind, PicturePartKind::Image);
    EXPECT_EQ(picture[1].value, "sprites/logos/heart.svg");
    // The last two hex digits are the alpha: 80 is 128, so the part is 128/255 opaque.
    EXPECT_EQ(picture[1].color, Color::Rgb255(255, 0, 0, 128 / 255.0f));
    // No rectangle was given for the image, so it gets 300 by 300.
    EXPECT_EQ(picture[1].rect, Vec2(300, 300));
    EXPECT_EQ(picture[1].rotation, 45);

    // The calendar's puzzles are the daily set's levels in order.
    ASSERT_EQ(c.dailyLevels.size(), 18u);
    // The first pack fills indexes 0 to 8, so index 9 is the first level of the second pack.
    EXPECT_EQ(c.dailyLevels[9].puzzleLines, std::vector<std::string>{"LEVEL BA"});
    EXPECT_TRUE(c.set(LevelSetName::DailyPuzzles).bonusLevels.empty());
}

TEST_F(ContentFixture, AnswerLinesUpToTheSlotWidthAreAccepted) {
    json& level = Word()["packs"][0]["levels"][0];
    // The refusals in the table below give 1050 units for 15 letters and 1030 for 13 letters with
    // four marks, which fits 70 a letter and 30 a mark. By that the first line here takes 980 and
    // the second 840 + 120 = 960.
    level["answer"] = {"ABCDEFGHIJKLMN", "ABCDEFGHIJKL!!!!", "ROCK & ROLL 22"};
    CatalogueLoadResult result = Load();
    EXPECT_TRUE(result.ok()) << result.error;
}

// One way to break the fixture and the message it must give. The function receives the document of
// the named file, which has to be a key of files_.
struct BadCase {
    const char* name;
    const char* file;
    std::function<void(json&)> breakIt;
    const char* entry;  // the entry the message must name
    const char* fault;  // and a piece of its wording
};

TEST_F(ContentFixture, RefusesEachKindOfFault) {
    // Both helpers reach into the fourth level of the second pack, so most messages name
    // packs[1].levels[3], and an index that is off by one or swapped shows. They return
    // references, so the cases change the document itself.
    auto part = [](json& f) -> json& { return f["packs"][1]["levels"][3]["picture"][0]; };
    auto level = [](json& f) -> json& { return f["packs"][1]["levels"][3]; };
    // Where two files clash, over a pack id or a set, the message is expected against the file
    // whose name sorts later, with the earlier one as the place already used.
    const BadCase cases[] = {
        {"missing field", "word_puzzles.json", [&](json& f) { level(f).erase("category"); },
         "packs[1].levels[3]", "missing field \"category\""},
        {"wrong type", "word_puzzles.json", [&](json& f) { level(f)["difficulty"] = "0"; },
         "packs[1].levels[3]", "\"difficulty\" must be a whole number"},
        {"fraction", "word_puzzles.json", [&](json& f) { f["packs"][0]["coinPrice"] = 2.5; },
         "packs[0]", "\"coinPrice\" must be a whole number"},
        {"negative price", "word_puzzles.json", [&](json& f) { f["packs"][0]["trophyPrice"] = -1; },
         "packs[0]", "\"trophyPrice\" must be between 0"},
        {"unknown field", "word_puzzles.json", [&](json& f) { part(f)["colour"] = "#FF0000"; },
         "packs[1].levels[3].picture[0]", "unknown field \"colour\""},
        {"unknown set", "word_puzzles.json", [&](json& f) { f["set"] = "WordPuzzle"; }, "set",
         "unknown level set \"WordPuzzle\""},
        {"unknown style", "word_puzzles.json", [&](json& f) { f["packs"][1]["style"] = "Teal"; },
         "packs[1]", "unknown pack style \"Teal\""},
        {"unknown face", "word_puzzles.json", [&](json& f) { part(f)["face"] = "italic"; },
         "packs[1].levels[3].picture[0]", "unknown face \"italic\""},
        {"unknown align", "word_puzzles.json", [&](json& f) { part(f)["align"] = "Middle"; },
         "packs[1].levels[3].picture[0]", "unknown alignment \"Middle\""},
        {"bad colour", "word_puzzles.json", [&](json& f) { part(f)["color"] = "#28282"; },
         "packs[1].levels[3].picture[0]", "must be #RRGGBB or #RRGGBBAA"},
        {"two kinds", "word_puzzles.json", [&](json& f) { part(f)["emoji"] = "🐝"; },
         "packs[1].levels[3].picture[0]", "exactly one of"},
        {"empty picture", "word_puzzles.json",
         [&](json& f) { level(f)["picture"] = json::array(); }, "packs[1].levels[3]",
         "\"picture\" must not be empty"},
        {"line without letter", "word_puzzles.json",
         [&](json& f) {
             // Answer lines are counted from 1 in the messages, while packs, levels and parts are
             // counted from 0.
             level(f)["answer"] = {"CATCH", "22"};
         },
         "packs[1].levels[3]", "answer line 2 has no letter"},
        {"lower case", "word_puzzles.json", [&](json& f) { level(f)["answer"] = {"Catch"}; },
         "packs[1].levels[3]",
         "answer line 1 has a character outside A-Z, space and ' - , ? ! . & 0-9: 'a'"},
        {"curly apostrophe", "word_puzzles.json",
         [&](json& f) { level(f)["answer"] = {"IT\u2019S"}; }, "packs[1].levels[3]", "U+2019"},
        {"double space", "word_puzzles.json", [&](json& f) { level(f)["answer"] = {"HEAD  OVER"}; },
         "packs[1].levels[3]", "answer line 1 must have single spaces"},
        {"trailing space", "word_puzzles.json", [&](json& f) { level(f)["answer"] = {"HEAD "}; },
         "packs[1].levels[3]", "answer line 1 must have single spaces"},
        {"line too long", "word_puzzles.json",
         [&](json& f) {
             // The first line is fine, so the message has to pick out the second: 15 letters at
             // 1050 units, one letter more than the longest line accepted above.
             level(f)["answer"] = {"HEAD", "ABCDEFGHIJKLMNO"};
         },
         "packs[1].levels[3]", "answer line 2 is too long: 1050 units"},
        {"fixed characters count", "word_puzzles.json",
         [&](json& f) { level(f)["answer"] = {"ABCDEFGHIJKLM!!!!"}; }, "packs[1].levels[3]",
         "answer line 1 is too long: 1030 units"},
        {"four lines", "word_puzzles.json",
         [&](json& f) {
             // Each line is valid by itself and only their number is wrong.
             level(f)["answer"] = {"A", "B", "C", "D"};
         },
         "packs[1].levels[3]", "answer has 4 lines, at most 3"},
        {"repeated answer", "word_puzzles.json",
         [&](json& f) {
             // The two lines joined by a space read "LEVEL AB", the answer of the first pack's
             // second level. Splitting an answer differently does not make it a new one.
             level(f)["answer"] = {"LEVEL", "AB"};
         },
         "packs[1].levels[3]", "answer \"LEVEL AB\" repeats packs[0].levels[1]"},
        {"grade above 5", "word_puzzles.json", [&](json& f) { level(f)["grade"] = 6; },
         "packs[1].levels[3]", "\"grade\" must be between 1 and 5"},
        {"grade 0", "word_puzzles.json", [&](json& f) { level(f)["grade"] = 0; },
         "packs[1].levels[3]", "\"grade\" must be between 1 and 5"},
        {"tricks not a list", "word_puzzles.json", [&](json& f) { level(f)["tricks"] = "over"; },
         "packs[1].levels[3]", "\"tricks\" must be an array"},
        {"no tricks in the list", "word_puzzles.json",
         [&](json& f) { level(f)["tricks"] = json::array(); }, "packs[1].levels[3]",
         "\"tricks\" must not be empty"},
        {"a trick in capitals", "word_puzzles.json",
         [&](json& f) { level(f)["tricks"] = {"Over"}; }, "packs[1].levels[3]",
         "trick \"Over\" may hold only a-z"},
        {"a trick ending in a dash", "word_puzzles.json",
         [&](json& f) { level(f)["tricks"] = {"sounds-"}; }, "packs[1].levels[3]",
         "trick \"sounds-\" may hold only"},
        {"a trick given twice", "word_puzzles.json",
         [&](json& f) {
             // The repeat is not next to the first use, so comparing neighbours alone would miss
             // it.
             level(f)["tricks"] = {"over", "size", "over"};
         },
         "packs[1].levels[3]", "trick \"over\" is given twice"},
        {"difficulty of a pack level", "word_puzzles.json",
         [&](json& f) { level(f)["difficulty"] = 3; }, "packs[1].levels[3]",
         "difficulty 3 is not allowed here (must be 0 to 2)"},
        {"difficulty of a bonus level", "word_puzzles.json",
         [&](json& f) { f["bonus"][1]["level"]["difficulty"] = 0; }, "bonus[1].level",
         "difficulty 0 is not allowed here (must be 3)"},
        {"difficulty of a daily puzzle", "daily_puzzles.json",
         [&](json& f) { f["packs"][1]["levels"][8]["difficulty"] = 1; }, "packs[1].levels[8]",
         "must be 4"},
        {"bonus pack out of range", "word_puzzles.json",
         [&](json& f) { f["bonus"][1]["pack"] = 2; }, "bonus[1]", "pack 2 is out of range"},
        {"bonus pack negative", "word_puzzles.json", [&](json& f) { f["bonus"][1]["pack"] = -1; },
         "bonus[1]", "\"pack\" must be between 0"},
        {"bonus pack repeated", "word_puzzles.json", [&](json& f) { f["bonus"][1]["pack"] = 0; },
         "bonus[1]", "pack 0 already has a bonus level"},
        {"bonus gap", "word_puzzles.json", [&](json& f) { f["bonus"].erase(0); }, "bonus",
         "pack 0 has no bonus level but a later pack has"},
        {"daily bonus", "daily_puzzles.json",
         [&](json& f) {
             // The fixture's daily set has no bonus field, so it is added here, with an otherwise
             // valid bonus level.
             f["bonus"] = {{{"pack", 0}, {"level", Level("BONUS", 3)}}};
         },
         "bonus", "the daily puzzles have no bonus levels"},
        {"missing image", "word_puzzles.json",
         [&](json& f) {
             // Assigning to the part replaces it whole. Adding an image to the text part would
             // give two kinds, which is a different fault.
             part(f) = {{"image", "sprites/logos/anchor.svg"}};
         },
         "packs[1].levels[3].picture[0]", "image \"sprites/logos/anchor.svg\" does not exist"},
        {"image outside assets", "word_puzzles.json",
         [&](json& f) {
             // Seen from the assets folder this path leads to a file that exists, so it must be
             // refused for where it points and not for being missing.
             part(f) = {{"image", "../content/levels/word_puzzles.json"}};
         },
         "packs[1].levels[3].picture[0]", "must be a path inside assets/"},
        {"absolute image", "word_puzzles.json",
         [&](json& f) {
             // The .png ending passes the check of the file type, which leaves the absolute path
             // as the fault.
             part(f) = {{"image", "/etc/passwd.png"}};
         },
         "packs[1].levels[3].picture[0]", "must be a path inside assets/"},
        {"image type", "word_puzzles.json",
         [&](json& f) {
             // No such file exists either, so the expected message also settles that the type is
             // judged before the file is looked for.
             part(f) = {{"image", "sprites/logos/heart.jpg"}};
         },
         "packs[1].levels[3].picture[0]", "must be an .svg or .png file"},
        {"part off the right edge", "word_puzzles.json",
         [&](json& f) {
             // A text of this length at size 60 is more than 300 units wide, so with its centre at
             // 400 the right edge lies beyond 550.
             part(f)["pos"] = {400, 0};
         },
         "packs[1].levels[3].picture[0]", "text \"LEVEL BD\" lies outside the puzzle area"},
        {"image off the bottom", "word_puzzles.json",
         [&](json& f) {
             // With the default height of 300 and its centre at -300, the image reaches from -450
             // to -150.
             part(f) = {{"image", "sprites/logos/heart.svg"}, {"pos", {0, -300}}};
         },
         "packs[1].levels[3].picture[0]", "lies outside the puzzle area"},
        {"rotated off the top", "word_puzzles.json",
         [&](json& f) {
             // Turned by 90 degrees, the width of the twelve letters becomes their height, so a
             // check that ignored the rotation would measure the wrong side.
             part(f) = {{"text", "ABCDEFGHIJKL"}, {"size", 110}, {"rotation", 90}};
         },
         "packs[1].levels[3].picture[0]", "lies outside the puzzle area"},
        {"left-aligned text overflowing", "word_puzzles.json",
         [&](json& f) {
             // The rectangle is only 200 wide, from -100 to 100. The text starts at its left edge
             // and runs on past the right one, so the text has to be measured and not the
             // rectangle.
             part(f) = {{"text", "ABCDEFGHIJKL"},
                        {"size", 100},
                        {"rect", {200, 150}},
                        {"pos", {0, 0}},
                        {"align", "MiddleLeft"}};
         },
         "packs[1].levels[3].picture[0]", "lies outside the puzzle area"},
        {"image linked out of assets", "word_puzzles.json",
         [&](json& f) {
             // The path itself stays within assets; only following the link made in SetUp shows
             // that the picture lies elsewhere.
             part(f) = {{"image", "sprites/logos/out.svg"}};
         },
         "packs[1].levels[3].picture[0]", "image \"sprites/logos/out.svg\" leads outside"},
        {"vanishing scale", "word_puzzles.json",
         [&](json& f) {
             // This is above zero, so a test for zero alone would let it through, though it is
             // below the smallest normal float. The lower limit of 0.01 catches it.
             part(f)["scale"] = {1e-40, 1};
         },
         "packs[1].levels[3].picture[0]", "\"scale\" must be between 0.01 and 100"},
        {"zero scale", "word_puzzles.json",
         [&](json& f) {
             // Only the second value is wrong, so both axes have to be checked.
             part(f)["scale"] = {1, 0};
         },
         "packs[1].levels[3].picture[0]", "\"scale\" must be between"},
        {"too many parts", "word_puzzles.json",
         [&](json& f) {
             level(f)["picture"] = json::array();
             // Each part is valid, so the count of 501 is the only fault.
             for (int i = 0; i < 501; ++i) level(f)["picture"].push_back({{"text", "A"}});
         },
         "packs[1].levels[3]", "\"picture\" has 501 entries, at most 500"},
        {"pack wrong size", "word_puzzles.json", [&](json& f) { f["packs"][0]["levels"].erase(8); },
         "packs[0]", "has 8 levels"},
        {"daily pack wrong size", "daily_puzzles.json",
         [&](json& f) { f["packs"][1]["levels"].push_back(Level("EXTRA", 4)); }, "packs[1]",
         "has 10 levels"},
        {"no coming soon pack", "christmas_word_puzzles.json",
         [&](json& f) { f["packs"].erase(1); }, "packs[0]", "the last pack must be the one-level"},
        {"coming soon miscategorised", "hard_word_puzzles.json",
         [&](json& f) { f["packs"][1]["levels"][0]["category"] = "idiom"; }, "packs[1]",
         "the last pack must be the one-level"},
        {"coming soon picture", "logo_puzzles.json",
         [&](json& f) { f["packs"][1]["levels"][0]["picture"][0]["text"] = "SOON"; }, "packs[1]",
         "the last pack must be the one-level"},
        {"pack id characters", "word_puzzles.json",
         [&](json& f) { f["packs"][0]["id"] = "Word Pack"; }, "packs[0]",
         "pack id \"Word Pack\" may hold only a-z, 0-9 and _"},
        {"duplicate pack id", "logo_puzzles.json",
         [&](json& f) { f["packs"][0]["id"] = "emoji_puzzles_1"; }, "packs[0]",
         "pack id \"emoji_puzzles_1\" is already used by"},
        {"set defined twice", "word_puzzles.json", [&](json& f) { f["set"] = "HardWordPuzzles"; },
         "set", "\"HardWordPuzzles\" is already defined in"},
    };
    for (const BadCase& c : cases) {
        // Starts each case from intact documents and a clean folder. Without it the fault of an
        // earlier case would be reported in place of the new one.
        SetUp();
        c.breakIt(files_[c.file]);
        CatalogueLoadResult result = Load();
        // Ends the test at once if a fault is accepted, since there is no message to look into.
        // The wording checks below let the remaining cases run.
        ASSERT_FALSE(result.ok()) << c.name;
        // The colon after the entry makes the place exact: a message about packs[1].levels[3] does
        // not pass for one about packs[1].
        EXPECT_NE(result.error.find(std::string(c.file) + ": " + c.entry + ": "), std::string::npos)
            << c.name << ": " << result.error;
        EXPECT_NE(result.error.find(c.fault), std::string::npos) << c.name << ": " << result.error;
    }
}

// A year of daily puzzles is not a multiple of nine: only the daily set's last pack may be short.
TEST_F(ContentFixture, TheDailySetMayEndInAShortPack) {
    json& daily = files_["daily_puzzles.json"];
    // Takes the first level off four times, so "LEVEL BA" to "LEVEL BD" go and "LEVEL BE" to
    // "LEVEL BI" stay. That leaves 9 + 5 = 14 puzzles, with "LEVEL BE" at index 9.
    for (int i = 0; i < 4; ++i) daily["packs"][1]["levels"].erase(0);
    CatalogueLoadResult result = Load();
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.catalogue->dailyLevels.size(), 14u);
    EXPECT_EQ(result.catalogue->dailyLevels[9].puzzleLines, std::vector<std::string>{"LEVEL BE"});

    // Now the first pack is short as well, and it is not the last one, so the set is refused
    // although its last pack is still allowed.
    daily["packs"][0]["levels"].erase(8);
    result = Load();
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("daily_puzzles.json: packs[0]: has 8 levels"), std::string::npos)
        << result.error;
}

TEST_F(ContentFixture, RefusesTextThatIsNotValidJsonWithItsPosition) {
    Write();
    // Written after Write and loaded without the fixture's Load, which would put the good document
    // back. The stray comma stands on the third line of the text.
    std::ofstream(dir_ / "content" / "levels" / "hard_word_puzzles.json")
        << "{\n  \"set\": \"HardWordPuzzles\",\n  \"packs\": [,]\n}\n";
    CatalogueLoadResult result =
        ContentLoader::LoadCatalogue((dir_ / "content").string(), (dir_ / "assets").string());
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("hard_word_puzzles.json: not valid JSON"), std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find("line 3, column"), std::string::npos) << result.error;
}

// Faults the JSON library reports with no position of its own get one too, and nesting deep
// enough to exhaust the stack of whoever walks the tree is refused while parsing.
TEST(ContentLoaderText, RefusesMalformedTextWithWhereItIs) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    } cases[] = {
        {"number too large", "{\"set\": \"WordPuzzles\",\n \"size\": 1e400}",
         "not valid JSON: line 2, column 10: number overflow"},
        {"deep nesting", std::string(30000, '[') + std::string(30000, ']'),
         "nested deeper than 64 levels"},
        {"not JSON", "{\n\n  \"packs\": [,]}", "not valid JSON: line 3, column 13"},
        {"empty", "", "not valid JSON: line 1, column 1"},
    };
    for (const Case& c : cases) {
        SetLoadResult result = ContentLoader::ParseSetText(c.text, "x.json", "");
        ASSERT_FALSE(result.ok()) << c.name;
        // A match at position 0 means that the message begins with the file name it was given.
        EXPECT_EQ(result.error.rfind("x.json: ", 0), 0u) << c.name << ": " << result.error;
        EXPECT_NE(result.error.find(c.fault), std::string::npos) << c.name << ": " << result.error;
    }
}

// Two million picture parts took minutes to refuse: the parse was quadratic in the entries.
// Now the parse is linear and the count is checked before any part is read.
TEST(ContentLoaderText, RefusesAnEndlessPictureWithoutReadingIt) {
    // All that comes before the picture is well formed, so the size of the picture is the first
    // thing to object to.
    std::string text = R"({"set": "WordPuzzles", "packs": [{"id": "a", "name": "A",
        "style": "Red", "levels": [{"answer": ["A"], "difficulty": 0, "category": "phrase",
        "picture": [)";
    const int parts = 200000;
    // A part with its leading comma is 14 characters long, so the text grows to 200000 parts
    // without being moved again and again.
    text.reserve(text.size() + parts * 14);
    // The first part goes without a comma, since a comma right after the bracket would be a syntax
    // error and hide the count.
    for (int i = 0; i < parts; ++i) text += i ? ",{\"text\": \"A\"}" : "{\"text\": \"A\"}";
    text += "]}]}]}";
    SetLoadResult result = ContentLoader::ParseSetText(text, "big.json", "");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("big.json: packs[0].levels[0]: \"picture\" has 200000 entries"),
              std::string::npos)
        << result.error;
}

// A level file that never ends (a device, a runaway generator) is refused, not read into memory.
TEST_F(ContentFixture, RefusesALevelFileThatIsNotAFileOrTooLarge) {
    Write();
    fs::path levels = dir_ / "content" / "levels";
    // /dev/zero gives zero bytes without end and has no length of its own to compare with a limit,
    // so it must be refused by its kind before anything is read.
    fs::create_symlink("/dev/zero", levels / "zero.json");
    CatalogueLoadResult result =
        ContentLoader::LoadCatalogue((dir_ / "content").string(), (dir_ / "assets").string());
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("zero.json: is not a regular file"), std::string::npos)
        << result.error;

    // The link has to go first, or it would still be there to be refused in the second load.
    fs::remove(levels / "zero.json");
    // One byte over the limit. The message gives that limit as 8192 KiB, which is 8388608 bytes.
    std::ofstream(levels / "padded.json") << std::string(ContentLoader::MAX_FILE_BYTES + 1, ' ');
    result = ContentLoader::LoadCatalogue((dir_ / "content").string(), (dir_ / "assets").string());
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("padded.json: is larger than 8192 KiB"), std::string::npos)
        << result.error;
}

TEST_F(ContentFixture, RefusesAFieldGivenTwiceAndNamesWhere) {
    // The JSON library would keep the last value silently.
    Write();
    fs::path file = dir_ / "content" / "levels" / "emoji_puzzles.json";
    // Without an indent, dump puts no space after a colon, which is the form searched for below.
    // It also writes keys in alphabetical order, so "bonus" comes ahead of "packs".
    std::string text = files_["emoji_puzzles.json"].dump();
    // Level 5 of the first pack: the fifth "difficulty":0 after the bonus levels (difficulty 3).
    size_t at = 0;
    // Each search starts one character past the last match. After the fifth, the position is one
    // beyond the start of the match, hence the minus one in the insert.
    for (int i = 0; i < 5; ++i) at = text.find("\"difficulty\":0", at) + 1;
    // The added field has a value that is allowed for a pack level, so only its being there twice
    // can be refused.
    text.insert(at - 1, "\"difficulty\":1,");
    std::ofstream(file) << text;
    CatalogueLoadResult result =
        ContentLoader::LoadCatalogue((dir_ / "content").string(), (dir_ / "assets").string());
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find(
                  "emoji_puzzles.json: packs[0].levels[4]: field \"difficulty\" appears twice"),
              std::string::npos)
        << result.error;
}

TEST_F(ContentFixture, RefusesACatalogueWithoutOneOfTheSets) {
    // Erased before the first Write, so the file never reaches the disk.
    files_.erase("logo_puzzles.json");
    CatalogueLoadResult result = Load();
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("levels: no file defines the level set \"LogoPuzzles\""),
              std::string::npos)
        << result.error;

    // A folder that is not there gets its own message, not a complaint about the first missing
    // set.
    CatalogueLoadResult none = ContentLoader::LoadCatalogue((dir_ / "nowhere").string(), "");
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error.find("no such folder"), std::string::npos) << none.error;
}

TEST(ContentLoaderMeasure, TextFollowsItsAlignmentScaleAndRotation) {
    PicturePart part;
    part.value = "HIGH";
    part.fontSize = 100;
    // The rectangle is made exactly as large as the text, so the alignment has no effect on the
    // first three measurements.
    part.rect = ContentLoader::EstimateTextSize(part.value, part.face, part.fontSize);
    // H I G H in SemiBold: 810 + 319 + 772 + 810 thousandths of an em.
    EXPECT_NEAR(part.rect.x, 271.1f, 0.1f);
    // One line is 1.219 times the font size high.
    EXPECT_NEAR(part.rect.y, 121.9f, 0.1f);
    PartExtent e = ContentLoader::MeasurePart(part);
    // The extent is centred on the position: half of 271.1 to the left and half of 121.9 upwards.
    EXPECT_NEAR(e.minX, -135.55f, 0.1f);
    EXPECT_NEAR(e.maxY, 60.95f, 0.1f);

    part.position = {100, 200};
    // Doubling makes half the width 271.1. The negative sign swaps the left and right edges, and
    // the smaller value must still come out as minX.
    part.scale = {-2, 1};  // mirrored and doubled
    e = ContentLoader::MeasurePart(part);
    EXPECT_NEAR(e.minX, 100 - 271.1f, 0.2f);
    EXPECT_NEAR(e.maxX, 100 + 271.1f, 0.2f);

    part.scale = {1, 1};
    // A quarter turn exchanges the two sides: 271.1 is now the height and 121.9 the width.
    part.rotation = 90;
    e = ContentLoader::MeasurePart(part);
    EXPECT_NEAR(e.maxY - e.minY, 271.1f, 0.2f);
    EXPECT_NEAR(e.maxX - e.minX, 121.9f, 0.2f);

    // In a wide rectangle a left-aligned text starts at the rectangle's left edge.
    part.rotation = 0;
    part.position = {0, 0};
    // Centred on the origin, this reaches from -400 to 400 across and from -100 to 100 in height.
    part.rect = {800, 200};
    part.alignment = TextAlign::TopLeft;
    e = ContentLoader::MeasurePart(part);
    EXPECT_NEAR(e.minX, -400, 0.1f);
    // The right edge follows the text and not the rectangle: -400 + 271.1 = -128.9.
    EXPECT_NEAR(e.maxX, -400 + 271.1f, 0.2f);
    // With top alignment the text hangs from the upper edge, and y grows upwards, so maxY is 100.
    EXPECT_NEAR(e.maxY, 100, 0.1f);

    // Emoji take the colour font's width; joiners and variation selectors take none.
    Vec2 bee = ContentLoader::EstimateTextSize("🐝", "regular", 100);
    Vec2 heart = ContentLoader::EstimateTextSize("❤️", "regular", 100);
    // An emoji is 1.25 times the font size wide, 125 at size 100. The heart has a variation
    // selector after it and is no wider for that; three emoji in a row make the 375 of the check
    // that follows.
    EXPECT_NEAR(bee.x, 125, 0.1f);
    EXPECT_NEAR(heart.x, 125, 0.1f);
    // A keycap, a flag and a joined family are one emoji each.
    EXPECT_NEAR(
        ContentLoader::EstimateTextSize("9️⃣🇫🇷👩‍👩‍👦", "regular", 100).x, 375,
        0.1f);
    // The width is that of the longest line, here the second with 76.6 + 76.5 + 73.3 = 226.4, and
    // the height is two lines of 121.9.
    Vec2 twoLines = ContentLoader::EstimateTextSize("AB\nABC", "bold", 100);
    EXPECT_NEAR(twoLines.x, 76.6f + 76.5f + 73.3f, 0.1f);
    EXPECT_NEAR(twoLines.y, 243.8f, 0.1f);
}

}  // namespace
}  // namespace quorvel
