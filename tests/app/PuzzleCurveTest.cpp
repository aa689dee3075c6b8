/*
 * Tests PuzzleCurve::Check, which returns a list of fault lines for a level set. MakeSet builds
 * sets that keep the rules, with Word, Hard and Daily supplying grade functions, and these must
 * come back without faults. The table of bad cases then spoils such a set in one place through
 * With and At, or passes MakeSet a grade function that breaks the curve, and looks for a fault
 * holding the expected fragments. When a rule in Check changes, the builders have to keep
 * satisfying it, or the bad cases no longer isolate one rule.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/PuzzleCurve.h"
#include "core/ContentLoader.h"

namespace quorvel {
namespace {

using GradeOf = std::function<int(size_t pack, size_t level)>;

// Pack p's level l plays trick (p % 2) * 10 + l as its main one and its bonus level the tenth,
// so no pack repeats a trick and neighbouring packs open with different ones.
const std::string& TrickFor(size_t pack, size_t level) {
    // Even packs draw on tricks 0 to 9 and odd packs on 10 to 19: pack 3, level 4 gives 14. The
    // at() call throws if the list is shorter than that.
    return PuzzleCurve::Tricks().at((pack % 2) * 10 + level);
}

LevelContent Puzzle(const std::string& answer, int grade, std::string trick) {
    LevelContent level;
    level.puzzleLines = {answer};
    level.category = "phrase";
    level.grade = grade;
    level.tricks = {std::move(trick)};
    return level;
}

// A set that keeps every rule: packs of nine, a bonus level per pack unless daily, the coming
// soon pack last unless daily.
SetContent MakeSet(LevelSetName name, size_t packs, const GradeOf& grade) {
    SetContent set;
    set.name = name;
    set.file = "set.json";
    const bool daily = name == LevelSetName::DailyPuzzles;
    // Counts through the whole set, so each ordinary puzzle has a different answer.
    int n = 0;
    for (size_t p = 0; p < packs; ++p) {
        PackContent pack;
        for (size_t l = 0; l < 9; ++l)
            pack.levels.push_back(
                Puzzle("ANSWER " + std::to_string(n++), grade(p, l), TrickFor(p, l)));
        set.packs.push_back(pack);
        // Pushed once per pack, so bonusLevels[p] belongs to packs[p]. Its grade is that of the
        // pack's last level, so a grade function that singles out level 8 changes the bonus level
        // too.
        if (!daily) set.bonusLevels.push_back(Puzzle("BONUS", grade(p, 8), TrickFor(p, 9)));
    }
    if (!daily) {
        PackContent soon;
        LevelContent comingSoon;
        comingSoon.puzzleLines = {ContentLoader::COMING_SOON};
        soon.levels.push_back(comingSoon);  // never played: no grade, no tricks
        set.packs.push_back(soon);
    }
    return set;
}

// Grades that keep each set's curve.
SetContent Word() {
    // Even levels get the lower grade and fill five of the nine places, so they set the median.
    // Pack 4 alternates 2 and 3 with median 2; pack 11 alternates 4 and 5 with median 4.
    return MakeSet(LevelSetName::WordPuzzles, 12, [](size_t p, size_t l) {
        return p == 0 ? 1 : std::min<int>(5, 1 + p / 3 + l % 2);
    });
}
SetContent Hard() {
    // Eight puzzles of grade 3 and one of 5 give a median of 3 and a hardest grade of 5.
    return MakeSet(LevelSetName::HardWordPuzzles, 5,
                   [](size_t, size_t l) { return l == 8 ? 5 : 3; });
}
// The graded year starts on a Friday: puzzle 1 is Saturday's, 2 Sunday's.
SetContent Daily() {
    // 41 packs of nine are 369 puzzles, more than a full year of days.
    return MakeSet(LevelSetName::DailyPuzzles, 41, [](size_t p, size_t l) {
        // p * 9 + l is the puzzle's index from zero across packs, and weekday 0 is Sunday and 6
        // Saturday. Weekends get 4, other days run through 1 to 3 by their place in the pack.
        int weekday = PuzzleCurve::DailyWeekday(static_cast<int>(p * 9 + l));
        return weekday == 0 || weekday == 6 ? 4 : 1 + static_cast<int>(l % 3);
    });
}

std::string Lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& f : faults) out += "\n  " + f;
    return out;
}

TEST(PuzzleCurve, SetsKeepingTheRulesPass) {
    for (const SetContent& set :
         {Word(), Hard(), Daily(),
          MakeSet(LevelSetName::LogoPuzzles, 6, [](size_t p, size_t) { return 1 + p / 2; })}) {
        std::vector<std::string> faults = PuzzleCurve::Check(set);
        EXPECT_TRUE(faults.empty()) << LevelSetNameString(set.name) << Lines(faults);
    }
}

TEST(PuzzleCurve, EmojiPacksMayRepeatTheirTrickButNotGoUngraded) {
    SetContent emoji =
        MakeSet(LevelSetName::EmojiPuzzles, 5, [](size_t p, size_t) { return 1 + p / 2; });
    // The closing "coming soon" pack is in this list too; the check for empty tricks leaves its
    // level without any.
    for (PackContent& pack : emoji.packs)
        for (LevelContent& level : pack.levels)
            if (!level.tricks.empty()) level.tricks = {"compound"};
    for (LevelContent& level : emoji.bonusLevels) level.tricks = {"compound"};
    std::vector<std::string> faults = PuzzleCurve::Check(emoji);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
    // Grade 0 stands for a missing grade. Exactly one fault is expected, so the repeated trick
    // must still go unreported.
    emoji.packs[2].levels[3].grade = 0;
    faults = PuzzleCurve::Check(emoji);
    ASSERT_EQ(faults.size(), 1u) << Lines(faults);
    EXPECT_NE(faults[0].find("packs[2].levels[3]: has no \"grade\""), std::string::npos);
}

TEST(PuzzleCurve, TheGradedYearStartsOnAFriday) {
    EXPECT_EQ(PuzzleCurve::DailyWeekday(0), 5);
    EXPECT_EQ(PuzzleCurve::DailyWeekday(1), 6);
    EXPECT_EQ(PuzzleCurve::DailyWeekday(2), 0);
    // 364 is 52 whole weeks, so the weekday is the same as for index 0.
    EXPECT_EQ(PuzzleCurve::DailyWeekday(364), 5);  // 18 Feb 2028
}

// Each case breaks one rule of a passing set; the fault must name the entry and the rule.
struct BadCase {
    const char* name;
    // A function rather than a finished set, so the tricks are looked up when the test runs and
    // not while static objects are still being initialised.
    std::function<SetContent()> make;
    std::vector<std::string> expected;  // all in one fault line
};

LevelContent& At(SetContent& set, size_t p, size_t l) {
    return set.packs[p].levels[l];
}

// Takes the set by value, so the change is made to this copy and the spoiled set is handed back.
SetContent With(SetContent set, const std::function<void(SetContent&)>& spoil) {
    spoil(set);
    return set;
}

const BadCase kBadCases[] = {
    {"a puzzle without a grade",
     [] { return With(Word(), [](SetContent& s) { At(s, 3, 4).grade = 0; }); },
     {"set.json: packs[3].levels[4]: has no \"grade\""}},
    {"a grade below the hard set's range",
     [] { return With(Hard(), [](SetContent& s) { At(s, 1, 2).grade = 1; }); },
     {"packs[1].levels[2]: grade 1 is outside this set's 2 to 5"}},
    {"a grade above the Christmas set's range",
     [] {
         return MakeSet(LevelSetName::ChristmasWordPuzzles, 3,
                        [](size_t p, size_t l) { return p == 2 && l == 8 ? 5 : 2; });
     },
     {"packs[2].levels[8]: grade 5 is outside this set's 1 to 4"}},
    {"a puzzle without tricks",
     [] { return With(Word(), [](SetContent& s) { At(s, 5, 0).tricks.clear(); }); },
     {"packs[5].levels[0]: has no \"tricks\""}},
    {"a misspelt trick",
     [] { return With(Word(), [](SetContent& s) { At(s, 2, 6).tricks.push_back("colur"); }); },
     {"packs[2].levels[6]: unknown trick \"colur\""}},
    {"a trick twice in one pack",
     [] {
         // Level 7 keeps its own main trick and gains level 1's as a second one, so the rule has
         // to look beyond the first entry.
         return With(Word(), [](SetContent& s) { At(s, 4, 7).tricks.push_back(TrickFor(4, 1)); });
     },
     {"packs[4].levels[7]: trick", "is played already by packs[4].levels[1] in the same pack"}},
    {"a bonus level repeating its pack's trick",
     [] { return With(Word(), [](SetContent& s) { s.bonusLevels[6].tricks = {TrickFor(6, 3)}; }); },
     {"bonus level of pack 6: trick", "already by packs[6].levels[3]"}},
    {"two days running with one trick",
     [] {
         // Levels 5 and 6 of pack 20 are puzzles 185 and 186 counted from zero, one day apart.
         return With(Daily(),
                     [](SetContent& s) { At(s, 20, 6).tricks.push_back(TrickFor(20, 5)); });
     },
     {"packs[20].levels[6]: trick", "the day before too (packs[20].levels[5])"}},
    {"two days running across a pack's end",
     [] { return With(Daily(), [](SetContent& s) { At(s, 21, 0).tricks = {TrickFor(20, 8)}; }); },
     {"packs[21].levels[0]: trick", "the day before too (packs[20].levels[8])"}},
    {"neighbouring packs opening with the same trick",
     [] {
         return With(Word(), [](SetContent& s) {
             // Pack 7 uses tricks 10 to 18 and pack 8 uses 0 to 8, so they share no main trick
             // until this line. The clash sits at different positions, level 5 against level 2.
             At(s, 8, 5).tricks = {TrickFor(7, 2), "meaning"};
         });
     },
     {"packs[8].levels[5]: main trick", "is the main trick of packs[7].levels[2]",
      "pack before (packs[7])"}},
    {"a pack easier than the one before",
     [] {
         // The medians run 2, 2, 2, 2, 1, 2, so pack 4 is the one that falls below its
         // predecessor.
         return MakeSet(LevelSetName::LogoPuzzles, 6,
                        [](size_t p, size_t) { return p == 4 ? 1 : 2; });
     },
     {"packs[4]: median grade 1 is below the pack before it (2)"}},
    {"a first word pack that needs thought",
     [] { return With(Word(), [](SetContent& s) { At(s, 0, 8).grade = 3; }); },
     {"packs[0]: the first word pack is instant", "it has a 3"}},
    {"a first word pack mostly of grade 2",
     [] {
         return With(Word(), [](SetContent& s) {
             // Five is the smallest number that moves the median of nine: sorted, the fifth grade
             // becomes 2, while four changed puzzles would leave it at 1.
             for (size_t l = 0; l < 5; ++l) At(s, 0, l).grade = 2;
         });
     },
     {"packs[0]: the first word pack is instant", "median 2"}},
    {"a last word pack solved at a glance",
     [] {
         // From pack 10 on, five puzzles of grade 2 and four of 4 still have a median of 2. The
         // medians never fall from pack to pack, so that rule stays kept.
         return MakeSet(LevelSetName::WordPuzzles, 12, [](size_t p, size_t l) {
             return p == 0 ? 1 : p < 10 ? 2 : l < 5 ? 2 : 4;
         });
     },
     {"packs[11]: median grade 2: the last word packs need a real thought"}},
    {"a hard pack of easy puzzles",
     [] {
         // Grade 2 is still inside the hard set's range of 2 to 5, so the range rule is not what
         // this breaks.
         return With(Hard(), [](SetContent& s) {
             for (LevelContent& level : s.packs[4].levels) level.grade = 2;
         });
     },
     {"packs[4]: median grade 2, hardest 2: a hard pack has a median of at least 3"}},
    {"a hard pack with nothing genuinely hard",
     [] { return With(Hard(), [](SetContent& s) { At(s, 0, 8).grade = 3; }); },
     {"packs[0]: median grade 3, hardest 3"}},
    {"an easy weekend",
     [] {
         return With(Daily(), [](SetContent& s) {
             // Puzzles 8 and 9 are the second Saturday and Sunday of the year.
             At(s, 0, 8).grade = 1;
             // Index 9 is the first level of pack 1, so this weekend lies across two packs: (5 +
             // 8) % 7 = 6 is Saturday and (5 + 9) % 7 = 0 is Sunday.
             At(s, 1, 0).grade = 1;
         });
     },
     {"daily puzzles 3 to 9 (the week from Monday 2027-02-22)", "the weekend's grades (1, 1)"}},
    {"a week of one grade",
     [] {
         return With(Daily(), [](SetContent& s) {
             // Indexes 3 to 7 are Monday to Friday; index 8, the Saturday, keeps its 4, so the
             // weekend is not at fault.
             for (size_t i = 3; i < 8; ++i) s.packs[0].levels[i].grade = 2;
         });
     },
     {"daily puzzles 3 to 9", "every weekday has grade 2"}},
};

TEST(PuzzleCurve, FindsEveryBrokenRule) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> faults = PuzzleCurve::Check(c.make());
        // All fragments must stand in the same fault line. Further faults are allowed, since one
        // change may break more than one rule.
        bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& fault) {
            return std::all_of(c.expected.begin(), c.expected.end(), [&](const std::string& part) {
                return fault.find(part) != std::string::npos;
            });
        });
        EXPECT_TRUE(found) << "no fault with " << c.expected.front() << "; got:" << Lines(faults);
    }
}

TEST(PuzzleCurve, ADailyTrickMayComeBackAfterADay) {
    // Days 0 and 2 of a pack share a trick; the day between them plays another.
    SetContent daily = With(Daily(), [](SetContent& s) { At(s, 3, 2).tricks = {TrickFor(3, 0)}; });
    // Day 1 plays trick 11 between two days of trick 10. The same repeat inside a pack is a fault
    // in the word set, so this also pins the daily set's exemption.
    std::vector<std::string> faults = PuzzleCurve::Check(daily);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

}  // namespace
}  // namespace quorvel
