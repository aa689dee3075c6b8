/*
 * Saves numbered screenshots and writes level and daily puzzle texts to the log as comma-separated
 * rows. Start prints the lists and KeyPressed takes screenshots, each only when its constant
 * allows it. PrintAllLevels also runs PrintDailyPuzzles, but returns only its own text. Both build
 * their rows through PuzzleText, which keeps commas out of the puzzle field.
 */
#include "screens/DebugManager.h"

#include <cstdio>
#include <filesystem>

#include "core/Constants.h"
#include "core/DailyCalendar.h"
#include "core/LevelData.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserFolders.h"
#include "play/GameController.h"

namespace quorvel {

namespace {

// Up to three lines, each with its commas blanked so that a row keeps its three fields.
std::optional<std::string> PuzzleText(const LevelData& level) {
    const auto& lines = level.puzzleLines;
    // No lines, or more than three, count as no text, and the callers then leave the puzzle out.
    if (lines.empty() || lines.size() > 3) return std::nullopt;
    std::string text;
    for (const std::string& line : lines) {
        std::string clean = line;
        for (char& c : clean)
            if (c == ',') c = ' ';
        text += (text.empty() ? "" : " ") + clean;
    }
    return text;
}

std::string ShortDate(const LocalDate& d) {
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Room for two digits and the terminator, so day 5 becomes "05".
    char day[4];
    std::snprintf(day, sizeof day, "%02d", d.day);
    // The month has to be 1 to 12, as it indexes the table directly; 1 January 2024 gives "Jan 01
    // 2024".
    return std::string(kMonths[d.month - 1]) + " " + day + " " + std::to_string(d.year);
}

}  // namespace

void DebugManager::Start() {
    if (Constants::PRINT_ALL_LEVELS) PrintAllLevels();
}

void DebugManager::KeyPressed(const std::string& key) {
    if (Constants::SCREEN_CAPTURES_ENABLED && key == "Period") TakeScreenshot();
}

std::optional<std::string> DebugManager::TakeScreenshot() {
    const std::string folder = UserFolders::GamePictures();
    if (folder.empty()) {
        Log::Error("Screenshot: no pictures folder (HOME is not set)");
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("Screenshot: cannot create " + folder + ": " + ec.message());
        return std::nullopt;
    }
    // A number left from an earlier run is skipped rather than written over.
    std::string path;
    do {
        // The counter moves on with each name tried. Starting at 1 with ScreenCap1 and ScreenCap2
        // present, this picks ScreenCap3 and leaves the counter at 4.
        path = folder + "/ScreenCap" + std::to_string(screenCaptureCounter++) + ".png";
    } while (std::filesystem::exists(path, ec));
    bool ok = false;
    // A capture function that has been set takes precedence over the display; with neither, ok
    // stays false and the failure is logged.
    if (capture) {
        ok = capture(path);
    } else if (Display* display = Platform::Get().display) {
        ok = display->SaveScreenshot(path);
    }
    if (!ok) {
        Log::Error("Screenshot: could not write " + path);
        return std::nullopt;
    }
    Log::Info("Screenshot: " + path);
    return path;
}

std::string DebugManager::PrintAllLevels() {
    std::string text;
    if (gameController) {
        for (const LevelSet& set : gameController->levelSets) {
            for (size_t p = 0; p < set.levelPacks.size(); ++p) {
                const LevelPack& pack = set.levelPacks[p];
                // The index k below assumes packs of exactly this length, so a pack of another
                // size is skipped.
                if (pack.levels.size() != LevelSet::LEVELS_PER_PACK) continue;
                // The name stands only on the pack's first row; later rows begin with a comma,
                // which leaves their first field empty.
                text += pack.levelPackName;
                for (size_t j = 0; j < LevelSet::LEVELS_PER_PACK; ++j) {
                    // Levels lie in one flat list across the packs: the second pack's first level
                    // (p = 1, j = 0) is at index LEVELS_PER_PACK and is printed with that number
                    // plus one.
                    const size_t k = LevelSet::LEVELS_PER_PACK * p + j;
                    const LevelData* level =
                        k < set.levelObjects.size() ? set.levelObjects[k] : nullptr;
                    if (level) {
                        if (auto puzzle = PuzzleText(*level))
                            text += ",Level " + std::to_string(k + 1) + "," + *puzzle;
                    }
                    // Written even for a level without text, so each level keeps its row.
                    text += "\n";
                }
            }
        }
    }
    Log::Info(text);
    PrintDailyPuzzles();
    return text;
}

std::string DebugManager::PrintDailyPuzzles() {
    std::string text;
    if (gameController) {
        // The calendar's first day, asked of the calendar.
        const LocalDate any{2024, 1, 1};
        // Taking the calendar's number for a date from the clock's number for it leaves the
        // clock's number of calendar day 0. If the calendar called this date 10, day 0 would be
        // ten days earlier.
        const int64_t first = Clock::DayNumber(any) - DailyCalendar::DayNumber(any);
        const auto& daily = gameController->dailyLevels;
        for (size_t i = 0; i < daily.size(); ++i) {
            text += ShortDate(Clock::DateOfDayNumber(first + static_cast<int64_t>(i)));
            text += ",Puzzle " + std::to_string(i + 1) + ",";
            // An absent puzzle still gets its date and number, with the last field empty.
            if (daily[i]) {
                if (auto puzzle = PuzzleText(*daily[i])) text += *puzzle;
            }
            text += "\n";
        }
    }
    Log::Info(text);
    return text;
}

}  // namespace quorvel
