/*
 * Numbers the states the game can be in and declares their text lookup.
 */
#pragma once

namespace quorvel {

enum class GameState {
    MainMenu = 0,
    LevelSelect = 1,
    Game = 2,
    Hint = 3,
    LevelComplete = 4,
    LevelTransition = 5,
    LoadLevel = 6,
};

const char* GameStateName(GameState state);

}  // namespace quorvel
