/*
 * Turns a game state into a fixed text, spelled the same as its enumerator.
 */
#include "core/GameState.h"

namespace quorvel {

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::MainMenu:
            return "MainMenu";
        case GameState::LevelSelect:
            return "LevelSelect";
        case GameState::Game:
            return "Game";
        case GameState::Hint:
            return "Hint";
        case GameState::LevelComplete:
            return "LevelComplete";
        case GameState::LevelTransition:
            return "LevelTransition";
        case GameState::LoadLevel:
            return "LoadLevel";
    }
    // Reached only by a value cast from outside the enumeration, since the cases cover each
    // member.
    return "";
}

}  // namespace quorvel
