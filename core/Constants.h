/*
 * Gathers tuning values that are fixed when the program is built and hold no state.
 * AdvertAllowance takes its two limits from here, and Constants.cpp asserts at compile time that
 * three of the translucent alphas are exact in 8 bits. Everything is constexpr, so a changed value
 * takes effect once the code that includes it is rebuilt.
 */
#pragma once

#include "platform/Math.h"

namespace quorvel {

// The game's tuning: build flags, the palette and level thresholds. Fixed at compile time.
class Constants {
  public:
    // Build flags.
    static constexpr bool SCREEN_CAPTURES_ENABLED = true;
    // The flags from here to DEBUG_START_ON_LEVEL_100 are off. As constants they can be tested in
    // a static_assert or an if constexpr, but not switched while the program runs.
    static constexpr bool HINT_SKIP_LEVELS = false;
    static constexpr bool SHOW_TRUE_LEVEL_NUMBER = false;
    static constexpr bool PRINT_ALL_LEVELS = false;
    static constexpr bool ADJUST_SANDBOX_MODE = false;
    static constexpr bool ALWAYS_SHOW_ADS = false;
    static constexpr bool ALWAYS_SHOW_DAILY_REWARD = false;
    static constexpr bool ALWAYS_ALLOW_DAILY_PUZZLE = false;
    static constexpr bool TIMER_SPEED_TIMES_5 = false;
    static constexpr bool NO_TROPHY_REQUIREMENTS = false;
    static constexpr bool CRASH_ON_STORE_OPEN = false;
    static constexpr bool DEBUG_START_ON_LEVEL_100 = false;
    static constexpr bool DEBUG_PANEL_ENABLED = true;

    // Palette: red, green and blue as n/255, alpha as given.
    static constexpr Color LETTER_BLACK = Color::Rgb255(40, 40, 40);
    static constexpr Color LETTER_BLUE = Color::Rgb255(99, 85, 101);
    static constexpr Color LETTER_GREEN = Color::Rgb255(34, 191, 115);
    static constexpr Color CURSOR_GREY = Color::Rgb255(200, 200, 200);
    static constexpr Color LIGHT_WHITE = Color::Rgb255(228, 230, 228);
    // The same red, green and blue as LETTER_GREEN and BUTTON_DISABLED_GREEN_COLOR. Each is
    // written out on its own, so a change to one does not reach the others.
    static constexpr Color SETTINGS_ON_GREEN = Color::Rgb255(34, 191, 115);
    static constexpr Color SETTINGS_OFF_RED = Color::Rgb255(240, 88, 88);
    static constexpr Color SETTINGS_TEXT_GREY = Color::Rgb255(85, 85, 85);
    static constexpr Color TIMER_TROPHY_TEXT_COLOR = Color::Rgb255(246, 214, 85);
    static constexpr Color TIMER_TROPHY_TEXT_FADED = Color::Rgb255(209, 209, 209);
    static constexpr Color BACKGROUND_WHITE = Color::Rgb255(240, 245, 247);
    static constexpr Color LEVEL_LOCK_BACK_GREY = Color::Rgb255(194, 194, 194);
    static constexpr Color LEVEL_LOCK_TEXT_GREY = Color::Rgb255(95, 95, 95);
    static constexpr Color KEYBOARD_KEY_GREY = Color::Rgb255(248, 250, 248);
    static constexpr Color KEYBOARD_KEY_SELECTED = Color::Rgb255(240, 242, 240);
    // 0.4 * 255 = 102, a whole step of 8-bit colour; Constants.cpp stops the build if this alpha
    // moves off it.
    static constexpr Color LEVEL_STAR_EMPTY_COLOR = Color::Rgb255(255, 255, 255, 0.4f);
    static constexpr Color BUTTON_DISABLED_GREEN_COLOR = Color::Rgb255(34, 191, 115, 0.4f);
    static constexpr Color LEVEL_DIFFICULTY_HARD = Color::Rgb255(255, 68, 100);
    static constexpr Color LEVEL_DIFFICULTY_SUPER_HARD = Color::Rgb255(255, 71, 136);
    // Matches LEVEL_PACK_BLUE_LIGHT_COLOR by value, not by reference; retune both if they are to
    // stay alike.
    static constexpr Color LEVEL_DIFFICULTY_DAILY = Color::Rgb255(87, 162, 209);
    static constexpr Color LEVEL_DIFFICULTY_VIP = Color::Rgb255(95, 186, 121);
    static constexpr Color LEVEL_PACK_WHITE_COLOR = Color::Rgb255(255, 255, 255, 0.86f);
    // 0.6 * 255 = 153, again a whole step. The eight pack colours named DARK share this alpha,
    // while their LIGHT partners are given none.
    static constexpr Color LEVEL_PACK_RED_DARK_COLOR = Color::Rgb255(153, 64, 64, 0.6f);
    static constexpr Color LEVEL_PACK_RED_LIGHT_COLOR = Color::Rgb255(208, 79, 79);
    static constexpr Color LEVEL_PACK_ORANGE_DARK_COLOR = Color::Rgb255(149, 72, 20, 0.6f);
    static constexpr Color LEVEL_PACK_ORANGE_LIGHT_COLOR = Color::Rgb255(224, 92, 18);
    static constexpr Color LEVEL_PACK_YELLOW_DARK_COLOR = Color::Rgb255(165, 135, 30, 0.6f);
    static constexpr Color LEVEL_PACK_YELLOW_LIGHT_COLOR = Color::Rgb255(183, 159, 34);
    static constexpr Color LEVEL_PACK_GREEN_DARK_COLOR = Color::Rgb255(0, 87, 25, 0.6f);
    static constexpr Color LEVEL_PACK_GREEN_LIGHT_COLOR = Color::Rgb255(57, 161, 87);
    static constexpr Color LEVEL_PACK_LIGHTBLUE_DARK_COLOR = Color::Rgb255(10, 126, 140, 0.6f);
    static constexpr Color LEVEL_PACK_LIGHTBLUE_LIGHT_COLOR = Color::Rgb255(40, 185, 188);
    static constexpr Color LEVEL_PACK_BLUE_DARK_COLOR = Color::Rgb255(11, 98, 153, 0.6f);
    static constexpr Color LEVEL_PACK_BLUE_LIGHT_COLOR = Color::Rgb255(87, 162, 209);
    static constexpr Color LEVEL_PACK_PURPLE_DARK_COLOR = Color::Rgb255(95, 54, 149, 0.6f);
    static constexpr Color LEVEL_PACK_PURPLE_LIGHT_COLOR = Color::Rgb255(134, 89, 200);
    static constexpr Color LEVEL_PACK_PINK_DARK_COLOR = Color::Rgb255(143, 50, 122, 0.6f);
    static constexpr Color LEVEL_PACK_PINK_LIGHT_COLOR = Color::Rgb255(191, 109, 148);
    // The same value as LEVEL_DIFFICULTY_VIP and TOURNAMENT_PLAYER_CELL_DARK, also repeated by
    // hand.
    static constexpr Color AVATAR_COLOR_SELECTED = Color::Rgb255(95, 186, 121);
    static constexpr Color AVATAR_COLOR_UNSELECTED = Color::Rgb255(219, 219, 219);
    static constexpr Color TOURNAMENT_CELL_LIGHT = Color::Rgb255(87, 113, 188);
    static constexpr Color TOURNAMENT_CELL_DARK = Color::Rgb255(109, 137, 219);
    static constexpr Color TOURNAMENT_PLAYER_CELL_LIGHT = Color::Rgb255(73, 179, 103);
    static constexpr Color TOURNAMENT_PLAYER_CELL_DARK = Color::Rgb255(95, 186, 121);

    // Level thresholds are floats on purpose: they are compared with float(levelNum).
    static constexpr int RV_DAILY_LIMIT = 3;
    // The limit for AdvertAllowance::Claims; Hints uses RV_DAILY_LIMIT. It counts the advert that
    // opens the window, so 3 runs 2, 1, 0 and is used up at 0. The window lasts 20 hours from that
    // advert rather than a calendar day.
    static constexpr int RV_LC_DAILY_LIMIT = 3;
    // A float holds whole numbers exactly up to 16777216, so comparing float(levelNum) with 7.0f
    // has no rounding. Keep the level thresholds whole, or a test for equality could not succeed.
    static constexpr float RATING_PROMPT_LEVEL_NUM = 7.0f;
    static constexpr float SECOND_RATING_PROMPT_LEVEL_NUM = 28.0f;
    static constexpr float LIMITED_PURCHASE_PROMPT_LEVEL_NUM = 5.0f;
    static constexpr float SHARE_LEVEL_NUM = 15.0f;
    static constexpr float REMOVE_ADS_LIMITED_PURCHASE_PROMPT_LEVEL_NUM = 8.0f;
    static constexpr int LIMITED_PURCHASE_PROMPT_TIME = 600;
    static constexpr int LIMITED_PURCHASE_STORE_ENTRY_TIME = 80000;
    static constexpr float USER_INACTIVITY_START_TIME = 5.0f;
    static constexpr float USER_INACTIVITY_TIME_LIMIT = 15.0f;
    static constexpr float TIME_ELAPSED_START_AMOUNT = -3.0f;
};

}  // namespace quorvel
