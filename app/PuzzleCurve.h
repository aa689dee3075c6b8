#pragma once

#include <string>
#include <vector>

#include "core/LevelContent.h"
#include "platform/Clock.h"

namespace quorvel {

// The authoring rules a program can hold the puzzles to: every puzzle graded within its set's
// range and tagged with the tricks it plays, packs that grow harder, a word set that starts
// instant and ends thoughtful, a hard set that is hard, daily puzzles harder at the weekend, and
// no trick used twice in a pack or as the main trick of neighbouring packs (daily puzzles, played
// a day at a time, only keep a trick from two days running; emoji puzzles, which all read a row
// of pictures, are spared variety). Whether a puzzle is
// fair, and whether its grade is right, only a solver can tell (content/README.md).
class PuzzleCurve {
  public:
    struct Range {
        int min, max;
    };
    // The grades a set's puzzles may have.
    static Range GradeRange(LevelSetName set);
    // The trick tags; a new one is added here on purpose, so a misspelt one is caught.
    static const std::vector<std::string>& Tricks();

    // The puzzle calendar repeats every 365 days, so its weekdays move by a day a year: the
    // weekends are graded for the year of puzzles that starts on this date.
    static constexpr LocalDate DAILY_GRADED_FROM{2027, 2, 19};
    // 0 = Sunday ... 6 = Saturday: the weekday of daily puzzle `index` in that year.
    static int DailyWeekday(int index);

    static constexpr int WORD_FIRST_PACK_MAX = 2;  // the first word pack is instant for anyone
    static constexpr int WORD_LAST_PACKS = 2;      // the last word packs need a real thought:
    static constexpr int WORD_LAST_MEDIAN = 3;     // a median grade of at least this
    static constexpr int HARD_MEDIAN = 3;          // every hard pack mostly needs thought
    static constexpr int HARD_PEAK = 4;            // and holds a genuinely hard one or more

    // Every fault as "<file>: <entry>: <fault>"; empty when the set keeps the rules.
    static std::vector<std::string> Check(const SetContent& set);
};

}  // namespace quorvel
