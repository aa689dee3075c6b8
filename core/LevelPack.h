#pragma once

#include <string>
#include <vector>

#include "core/LevelPackStyle.h"
#include "platform/Math.h"

namespace quorvel {

struct LevelData;

// Nine levels sold or opened together; the last pack of a set holds the one "coming soon" level.
class LevelPack {
  public:
    std::string levelPackName;
    std::vector<const LevelData*> levels;  // the levels in play order
    LevelPackStyle levelPackStyle = LevelPackStyle::Red;
    std::string levelPackId;
    int levelPackCoinUnlockAmount = 0;  // 0 = free
    int levelPackTrophyUnlockAmount = 0;

    Color GetLevelPackLightColor() const;
    Color GetLevelPackDarkColor() const;
    // Locked while it has a coin price and was neither bought nor granted.
    bool isCoinLocked() const;
    void Unlock();

    std::string UnlockKey() const { return "level_pack_unlocked_" + levelPackId; }
};

}  // namespace quorvel
