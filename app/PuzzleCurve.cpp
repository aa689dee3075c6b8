/*
 * Checks that the puzzles of one level set are graded and tagged, that their tricks vary and that
 * their difficulty rises as it should. Check builds a Checker for the set and runs it once; the
 * result is a list of messages, empty when no rule is broken. Run goes through the packs in order,
 * checking each puzzle and then the pack's tricks against each other and against the pack before.
 * Last come the checks that need the whole set: neighbouring days and weekends for daily puzzles,
 * the curve of median grades for the other sets. A broken rule never stops the run, so one pass
 * reports them together.
 */
#include "app/PuzzleCurve.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <numeric>

#include "core/ContentLoader.h"

namespace quorvel {

namespace {

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

std::string PackEntry(size_t p) {
    return "packs[" + std::to_string(p) + "]";
}

// Indices count from 0, as in the content: LevelEntry(2, 0) gives "packs[2].levels[0]", the first
// level of the third pack.
std::string LevelEntry(size_t p, size_t l) {
    return PackEntry(p) + ".levels[" + std::to_string(l) + "]";
}

// The placeholder must be the level's single line; a puzzle that has the same text among other
// lines is still checked.
bool IsComingSoon(const LevelContent& level) {
    return level.puzzleLines == std::vector<std::string>{ContentLoader::COMING_SOON};
}

// The lower middle of the grades given (0 when none is).
int Median(std::vector<int> grades) {
    // The vector is a copy, so dropping the ungraded zeros leaves the caller's grades alone.
    grades.erase(std::remove(grades.begin(), grades.end(), 0), grades.end());
    if (grades.empty()) return 0;
    std::sort(grades.begin(), grades.end());
    // Grades 3, 0, 1, 4, 2 become 1, 2, 3, 4 here; the index is (4 - 1) / 2 = 1 and the median 2.
    // Taking the lower middle keeps the result a grade that really occurs.
    return grades[(grades.size() - 1) / 2];
}

// A pack's puzzles as the player meets them: its levels, then its bonus level.
struct Entry {
    const LevelContent* level;
    std::string where;
};

// Holds a reference to the set, and its entries point at levels inside it, so the set must outlive
// the checker and stay unchanged during Run. Each Checker serves one run, because Run moves the
// faults out at the end.
class Checker {
  public:
    explicit Checker(const SetContent& set)
        : set_(set),
          daily_(set.name == LevelSetName::DailyPuzzles),
          // An emoji puzzle reads its row of pictures as a compound or an idiom: that is the
          // set's one trick, so its packs are held to grades and tags but not to variety.
          variety_(set.name != LevelSetName::EmojiPuzzles) {}

    std::vector<std::string> Run() {
        // Outside the daily set the last pack is left out of every check: with five packs, p runs
        // from 0 to 3, and Curve gets the same count.
        const size_t packs = daily_ ? set_.packs.size() : set_.packs.size() - 1;
        std::vector<Entry> days;
        for (size_t p = 0; p < packs; ++p) {
            std::vector<Entry> entries;
            for (size_t l = 0; l < set_.packs[p].levels.size(); ++l)
                entries.push_back({&set_.packs[p].levels[l], LevelEntry(p, l)});
            // Bonus levels are matched to packs by index, and the list may be shorter than the
            // packs; a pack beyond its end simply has no bonus entry.
            if (p < set_.bonusLevels.size())
                entries.push_back(
                    {&set_.bonusLevels[p], "bonus level of pack " + std::to_string(p)});
            for (const Entry& e : entries) Level(e);
            if (variety_ && !daily_) TricksOnce(entries);
            if (variety_ && !daily_ && p > 0) MainTricksFresh(entries, p);
            if (daily_) days.insert(days.end(), entries.begin(), entries.end());
            // This must come after MainTricksFresh, which still needs the previous pack's tricks.
            // Clearing first means a trick is compared with one pack back and no further. If two
            // puzzles here share a main trick, the later one's place is kept.
            mainTricks_.clear();
            for (const Entry& e : entries)
                if (!e.level->tricks.empty()) mainTricks_[e.level->tricks.front()] = e.where;
        }
        if (daily_) {
            DaysApart(days);
            Weekends();
        } else {
            Curve(packs);
        }
        // faults_ is a member, so without the move the whole list would be copied.
        return std::move(faults_);
    }

  private:
    void Fault(const std::string& entry, const std::string& what) {
        faults_.push_back(set_.file + ": " + entry + ": " + what);
    }

    void Level(const Entry& e) {
        const LevelContent& level = *e.level;
        // A placeholder needs neither grade nor tricks, so it is passed over before either is
        // asked for.
        if (IsComingSoon(level)) return;
        const PuzzleCurve::Range range = PuzzleCurve::GradeRange(set_.name);
        // Zero means no grade was given, so it gets its own message rather than being called out
        // of range. In the hard word set, whose range is 2 to 5, a 1 falls to the second test.
        if (level.grade == 0)
            Fault(e.where, "has no \"grade\" (1 instant for anyone ... 5 genuinely hard)");
        else if (level.grade < range.min || level.grade > range.max)
            Fault(e.where, "grade " + std::to_string(level.grade) + " is outside this set's " +
                               std::to_string(range.min) + " to " + std::to_string(range.max));
        if (level.tricks.empty())
            Fault(e.where, "has no \"tricks\": name what the picture plays on");
        const auto& known = PuzzleCurve::Tricks();
        for (const std::string& trick : level.tricks)
            if (std::find(known.begin(), known.end(), trick) == known.end())
                Fault(e.where, "unknown trick " + Quote(trick) +
                                   " (add a new one to the checker's list on purpose)");
    }

    // A pack plays each trick once, so no two of its puzzles feel alike.
    void TricksOnce(const std::vector<Entry>& entries) {
        std::map<std::string, std::string> seen;
        for (const Entry& e : entries)
            for (const std::string& trick : e.level->tricks) {
                // emplace keeps the entry already there, so a third use of a trick is also
                // reported against the first puzzle that played it. A trick listed twice on one
                // level is reported against that level itself.
                auto [it, fresh] = seen.emplace(trick, e.where);
                if (!fresh)
                    Fault(e.where, "trick " + Quote(trick) + " is played already by " + it->second +
                                       " in the same pack");
            }
    }

    // Daily puzzles are played a day at a time, never as a pack: no two days running play the
    // same trick.
    void DaysApart(const std::vector<Entry>& days) {
        // The days of all packs have been joined into one list, so the last day of a pack is also
        // compared with the first of the next. Every tag counts here, not just the first.
        for (size_t d = 1; d < days.size(); ++d)
            for (const std::string& trick : days[d].level->tricks) {
                const auto& before = days[d - 1].level->tricks;
                if (std::find(before.begin(), before.end(), trick) != before.end())
                    Fault(days[d].where, "trick " + Quote(trick) +
                                             " is played the day before too (" + days[d - 1].where +
                                             ")");
            }
    }

    // The next pack opens with other ideas: no main trick (the first tag) of a pack's puzzles
    // is a main trick of the pack before it.
    void MainTricksFresh(const std::vector<Entry>& entries, size_t p) {
        for (const Entry& e : entries) {
            if (e.level->tricks.empty()) continue;
            // Only first tags are compared; a trick that was a secondary tag in the pack before
            // may lead here.
            auto it = mainTricks_.find(e.level->tricks.front());
            if (it != mainTricks_.end())
                Fault(e.where, "main trick " + Quote(it->first) + " is the main trick of " +
                                   it->second + " in the pack before (" + PackEntry(p - 1) + ")");
        }
    }

    void Curve(size_t packs) {
        std::vector<int> medians;
        for (size_t p = 0; p < packs; ++p) {
            std::vector<int> grades;
            // The bonus level is not among these grades, so it moves neither the median nor the
            // peak.
            for (const LevelContent& level : set_.packs[p].levels) grades.push_back(level.grade);
            medians.push_back(Median(grades));
            const int peak = *std::max_element(grades.begin(), grades.end());
            const std::string where = PackEntry(p);
            // Equal medians pass: 1, 2, 2, 3 is fine, while 1, 3, 2 faults packs[2]. A pack with
            // no grades has median 0 and so falls below any graded pack before it.
            if (p > 0 && medians[p] < medians[p - 1])
                Fault(where, "median grade " + std::to_string(medians[p]) +
                                 " is below the pack before it (" + std::to_string(medians[p - 1]) +
                                 "); packs grow harder");
            if (set_.name == LevelSetName::WordPuzzles && p == 0 &&
                (peak > PuzzleCurve::WORD_FIRST_PACK_MAX || medians[p] > 1))
                Fault(where, "the first word pack is instant for anyone: grades at most " +
                                 std::to_string(PuzzleCurve::WORD_FIRST_PACK_MAX) +
                                 ", mostly 1 (it has a " + std::to_string(peak) + ", median " +
                                 std::to_string(medians[p]) + ")");
            // Adding to p instead of subtracting from packs avoids unsigned wrap-around in a small
            // set. If the constant were 2, six checked packs would put p = 4 and p = 5 under this
            // rule.
            if (set_.name == LevelSetName::WordPuzzles &&
                p + PuzzleCurve::WORD_LAST_PACKS >= packs &&
                medians[p] < PuzzleCurve::WORD_LAST_MEDIAN)
                Fault(where, "median grade " + std::to_string(medians[p]) +
                                 ": the last word packs need a real thought on most levels (at "
                                 "least " +
                                 std::to_string(PuzzleCurve::WORD_LAST_MEDIAN) + ")");
            // A hard pack must meet both limits: one very hard puzzle does not make up for a low
            // median, nor the reverse.
            if (set_.name == LevelSetName::HardWordPuzzles &&
                (medians[p] < PuzzleCurve::HARD_MEDIAN || peak < PuzzleCurve::HARD_PEAK))
                Fault(where, "median grade " + std::to_string(medians[p]) + ", hardest " +
                                 std::to_string(peak) + ": a hard pack has a median of at least " +
                                 std::to_string(PuzzleCurve::HARD_MEDIAN) + " and a " +
                                 std::to_string(PuzzleCurve::HARD_PEAK) + " or more");
        }
    }

    // Weekdays mix easy and harder puzzles; the weekend's are the harder ones.
    void Weekends() {
        std::vector<const LevelContent*> days;
        for (const PackContent& pack : set_.packs)
            for (const LevelContent& level : pack.levels) days.push_back(&level);
        const int count = static_cast<int>(days.size());
        // Skips the days before the first Monday. If day 0 is a Thursday, monday becomes 4; with
        // 20 days the loop then checks 4 to 10 and 11 to 17 and leaves out the incomplete week at
        // the end.
        int monday = 0;
        while (monday < count && PuzzleCurve::DailyWeekday(monday) != 1) ++monday;
        for (; monday + 7 <= count; monday += 7) {
            std::vector<int> weekdays, weekend;
            for (int d = 0; d < 7; ++d)
                (d < 5 ? weekdays : weekend).push_back(days[monday + d]->grade);
            if (std::count(weekdays.begin(), weekdays.end(), 0) ||
                std::count(weekend.begin(), weekend.end(), 0))
                continue;  // an ungraded puzzle is reported on its own
            const LocalDate date =
                Clock::DateOfDayNumber(Clock::DayNumber(PuzzleCurve::DAILY_GRADED_FROM) + monday);
            char week[64];
            std::snprintf(week, sizeof week, "the week from Monday %04d-%02d-%02d", date.year,
                          date.month, date.day);
            const std::string where = "daily puzzles " + std::to_string(monday) + " to " +
                                      std::to_string(monday + 6) + " (" + week + ")";
            const int median = Median(weekdays);
            const auto sum = [](const std::vector<int>& v) {
                return std::accumulate(v.begin(), v.end(), 0);
            };
            // The second test compares means without division: weekend / 2 > weekdays / 5 is the
            // same as weekend * 5 > weekdays * 2. Weekdays 1, 2, 3, 2, 4 have median 2 and sum 12,
            // so the right side is 24. A weekend of 2 and 3 gives 25 and passes; 2 and 2 gives 20
            // and faults, though neither is below the median.
            if (*std::min_element(weekend.begin(), weekend.end()) < median ||
                sum(weekend) * 5 <= sum(weekdays) * 2)
                Fault(where, "the weekend's grades (" + std::to_string(weekend[0]) + ", " +
                                 std::to_string(weekend[1]) +
                                 ") must be at least the weekdays' median (" +
                                 std::to_string(median) + ") and above their mean");
            // Looks for two neighbours that differ; reaching the end means all five grades are the
            // same.
            if (std::adjacent_find(weekdays.begin(), weekdays.end(), std::not_equal_to<>()) ==
                weekdays.end())
                Fault(where, "every weekday has grade " + std::to_string(weekdays[0]) +
                                 "; the week mixes easier and harder puzzles");
        }
    }

    const SetContent& set_;
    const bool daily_;
    const bool variety_;
    std::map<std::string, std::string> mainTricks_;  // of the pack before: trick -> where
    std::vector<std::string> faults_;
};

}  // namespace

// Level reports a grade outside these limits, both ends included. A set without a case of its own
// gets the loader's full range.
PuzzleCurve::Range PuzzleCurve::GradeRange(LevelSetName set) {
    switch (set) {
        case LevelSetName::HardWordPuzzles:
            return {2, 5};
        case LevelSetName::ChristmasWordPuzzles:
        case LevelSetName::EmojiPuzzles:
            return {1, 4};
        default:
            return {ContentLoader::MIN_GRADE, ContentLoader::MAX_GRADE};
    }
}

// The list is built on the first call and shared by reference afterwards. Level compares tags
// letter for letter, so a tag must be spelled exactly as it is here.
const std::vector<std::string>& PuzzleCurve::Tricks() {
    static const std::vector<std::string> tricks{
        "over",        "inside",  "between",     "beside",      "around", "placement", "rotation",
        "mirror",      "size",    "stretch",     "growing",     "thin",   "fade",      "colour",
        "letter-case", "shape",   "motion",      "jumble",      "split",  "spaced",    "shake",
        "cross",       "missing", "letter-play", "sounds-like", "number", "sign",      "count",
        "repeat",      "order",   "compound",    "meaning"};
    return tricks;
}

int PuzzleCurve::DailyWeekday(int index) {
    // 1970-01-01, day 0, was a Thursday.
    const int64_t day = Clock::DayNumber(DAILY_GRADED_FROM) + index;
    // The result runs from 0 for Sunday to 6 for Saturday: day 0 gives 4, Thursday, and day 4
    // gives 1, the Monday that Weekends looks for. C++ keeps the sign in a remainder, so adding 7
    // brings days before 1970 into range: day -5 gives -1, then 6.
    return static_cast<int>(((day + 4) % 7 + 7) % 7);
}

std::vector<std::string> PuzzleCurve::Check(const SetContent& set) {
    return Checker(set).Run();
}

}  // namespace quorvel
