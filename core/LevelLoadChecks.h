#pragma once

#include "core/LevelSetName.h"
#include "core/LevelType.h"

namespace quorvel {

class KeyValueStore;

// What the player is shown with a level of a set as it loads: the tutorial overlay, the rating
// and share prompts, a timed offer, the header's gift button. Pure decisions over the level, the
// wallet and the stored flags; the controller carries them out.
class LevelLoadChecks {
  public:
    enum class Tutorial {
        None,
        FirstLevel,
        NormalHint,
        AdNormalHint,
        ArrowsHint,
        RocketHint,
        Store
    };
    enum class Offer { None, HintsPack, RemoveAds, Milestone };

    struct Level {
        LevelSetName set = LevelSetName::WordPuzzles;
        LevelType type = LevelType::Normal;
        int levelNum = 1;
    };
    struct Wallet {
        int coins = 0;
        int hints = 0, arrowsHints = 0, rocketHints = 0;
    };

    // How many times the rating dialog is asked for (0, 1 or 2).
    static int RatingRequests(const Level& level, const KeyValueStore& store);
    // The overlay to show; limitedOfferRemaining as the offer clock gives it.
    static Tutorial TutorialFor(const Level& level, const Wallet& wallet, int limitedOfferRemaining,
                                const KeyValueStore& store);
    static bool StoreButtonShown(const Level& level);
    // The level select's play button, for the current pack.
    static bool LevelSelectPlayShown(LevelSetName set, int packLevels, bool packCoinLocked,
                                     int trophyTotal, int packTrophyUnlock);
    static Offer OfferFor(const Level& level, const KeyValueStore& store);
    static bool DailyGiftButtonShown(const Level& level, bool todaysGiftTaken);
    static bool SharePrompt(const Level& level);
};

}  // namespace quorvel
