#pragma once

namespace quorvel {

// The advertising configuration record the game hands to the publisher's advertising service.
// Only the bid-tuning section's switch is the game's to set; the rest keeps its defaults.
struct VantorAdsRemoteConfig {
    struct BidTuning {
        bool enabled = false;
    };
    BidTuning bidTuning;
};

}  // namespace quorvel
