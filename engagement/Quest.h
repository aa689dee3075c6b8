#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// One quest: a kind of thing to do, three cumulative targets and the coins each tier pays.
struct Quest {
    enum class QuestType : int32_t {
        completeLevel = 0,
        watchRewardVideo = 1,
        completeHardLevel = 2,
        completeEmojiLevel = 3,
        completeLogoLevel = 4,
        completeBonusLevel = 5,
        trophies = 6,
        coins = 7,
        useHint = 8,
    };
    static constexpr int kTypeCount = 9;
    static constexpr int kTiers = 3;

    QuestType type = QuestType::completeLevel;
    // Zero for a type outside the table (only a damaged store holds one).
    std::array<int32_t, kTiers> targetAmounts{};
    std::array<int32_t, kTiers> rewardAmounts{};
    int32_t currentTotal = 0;  // never capped
    int32_t amountClaimed = 0;

    static Quest CreateQuest(QuestType type);
    static bool IsKnownType(int32_t value) { return value >= 0 && value < kTypeCount; }
    // The name the rest of the game reports progress under ("completeLevel", "coins", ...).
    static std::optional<QuestType> TypeFromName(std::string_view name);
    static const char* TypeName(QuestType type);
    // The kind a draw of r (0 to 7) gives: a player with at most 5000 trophies gets the easier
    // kinds in place of the hard, emoji and logo levels.
    static QuestType DrawnType(int r, int trophyTotal);
    static constexpr int kDrawRange = 8;
    static constexpr int kEasyKindsTrophyLimit = 5000;

    // Saturates rather than wrapping on a damaged or very long-lived total.
    void IncreaseTotal(int64_t amount);
    void IncreaseClaimCount();
    int32_t GetCurrentTargetAmount() const;
    // The reward of the tier on offer (the third tier's once all are claimed).
    int32_t GetCoinAmount() const;
    std::string GetQuestHeaderText() const;
    // Progress against the tier on offer, shown capped at the last target.
    std::string GetAmountText() const;
    // A tier reached and not claimed yet.
    bool IsReady() const;
    bool IsFinished() const { return amountClaimed >= kTiers; }
    // Share of the current tier's target reached, 0 to 1, for the progress bar.
    float ProgressFill() const;
};

}  // namespace quorvel
