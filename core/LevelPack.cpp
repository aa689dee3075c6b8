/*
 * Gives a level pack its colours and its coin lock. Both colour getters map the pack's style to a
 * constant, one light and one dark. The lock is not a field: isCoinLocked reads a saved flag under
 * the key that UnlockKey builds from the pack id, and Unlock writes that same key.
 */
#include "core/LevelPack.h"

#include "core/Constants.h"
#include "core/SaveManager.h"

namespace quorvel {

Color LevelPack::GetLevelPackLightColor() const {
    switch (levelPackStyle) {
        case LevelPackStyle::Red:
            return Constants::LEVEL_PACK_RED_LIGHT_COLOR;
        case LevelPackStyle::Orange:
            return Constants::LEVEL_PACK_ORANGE_LIGHT_COLOR;
        case LevelPackStyle::Yellow:
            return Constants::LEVEL_PACK_YELLOW_LIGHT_COLOR;
        case LevelPackStyle::Green:
            return Constants::LEVEL_PACK_GREEN_LIGHT_COLOR;
        case LevelPackStyle::LightBlue:
            return Constants::LEVEL_PACK_LIGHTBLUE_LIGHT_COLOR;
        case LevelPackStyle::Blue:
            return Constants::LEVEL_PACK_BLUE_LIGHT_COLOR;
        case LevelPackStyle::Purple:
            return Constants::LEVEL_PACK_PURPLE_LIGHT_COLOR;
        case LevelPackStyle::Pink:
            return Constants::LEVEL_PACK_PINK_LIGHT_COLOR;
    }
    // Only a style value outside the enumeration gets here; a new style needs a case in both
    // getters or it turns black.
    return Color::Black();
}

Color LevelPack::GetLevelPackDarkColor() const {
    switch (levelPackStyle) {
        case LevelPackStyle::Red:
            return Constants::LEVEL_PACK_RED_DARK_COLOR;
        case LevelPackStyle::Orange:
            return Constants::LEVEL_PACK_ORANGE_DARK_COLOR;
        case LevelPackStyle::Yellow:
            return Constants::LEVEL_PACK_YELLOW_DARK_COLOR;
        case LevelPackStyle::Green:
            return Constants::LEVEL_PACK_GREEN_DARK_COLOR;
        case LevelPackStyle::LightBlue:
            return Constants::LEVEL_PACK_LIGHTBLUE_DARK_COLOR;
        case LevelPackStyle::Blue:
            return Constants::LEVEL_PACK_BLUE_DARK_COLOR;
        case LevelPackStyle::Purple:
            return Constants::LEVEL_PACK_PURPLE_DARK_COLOR;
        case LevelPackStyle::Pink:
            return Constants::LEVEL_PACK_PINK_DARK_COLOR;
    }
    return Color::Black();
}

// A price of 0 or less means unlocked without a look at the saved flag. The pack id must stay
// stable, because a changed id changes the key and locks a bought pack again.
bool LevelPack::isCoinLocked() const {
    return levelPackCoinUnlockAmount > 0 && !SaveManager::IsFlagSet(UnlockKey());
}

// Only writes the flag: no coins are taken and the price is not checked here.
void LevelPack::Unlock() {
    SaveManager::SaveInt(UnlockKey(), 1);
}

}  // namespace quorvel
