/*
 * Turns a quest kind into its table row and works out the tier on offer, its readiness, its texts
 * and its bar from two counters. CreateQuest copies a row's targets and rewards into the quest,
 * and the getters pick one entry by the number of tiers claimed. IncreaseTotal and
 * IncreaseClaimCount move the counters, which are independent: a claim never takes anything off
 * the running total.
 */
#include "engagement/Quest.h"

#include <algorithm>
#include <limits>

#include "core/Saturate.h"

namespace quorvel {

namespace {

struct TypeRow {
    const char* name;
    const char* header;  // before and after N
    const char* headerEnd;
    // False where the header already ends in a plural, as in "Earn 1000 Trophies".
    bool plural;  // "s" after the header when N is not 1
    std::array<int32_t, Quest::kTiers> targets;
    std::array<int32_t, Quest::kTiers> rewards;
};

// Indexed by QuestType.
constexpr TypeRow kTypes[Quest::kTypeCount] = {
    {"completeLevel", "Complete ", " Level", true, {5, 10, 20}, {20, 30, 40}},
    {"watchRewardVideo", "Collect ", " Ad Rewards", false, {2, 4, 8}, {40, 60, 80}},
    {"completeHardLevel", "Complete ", " Hard Level", true, {1, 4, 10}, {20, 30, 40}},
    {"completeEmojiLevel", "Complete ", " Emoji Level", true, {1, 4, 10}, {20, 30, 40}},
    {"completeLogoLevel", "Complete ", " Logo Level", true, {1, 4, 10}, {20, 30, 40}},
    {"completeBonusLevel", "Complete ", " Bonus Level", true, {1, 2, 3}, {30, 50, 100}},
    {"trophies", "Earn ", " Trophies", false, {1000, 2000, 4000}, {20, 30, 40}},
    {"coins", "Collect ", " Coins", false, {200, 400, 800}, {20, 30, 40}},
    {"useHint", "Use ", " Hint", true, {1, 4, 10}, {20, 30, 40}},
};

// Null for a value outside the table, so a kind cast from a raw integer can be passed in without
// reading past kTypes.
const TypeRow* RowOf(Quest::QuestType type) {
    const auto i = static_cast<int32_t>(type);
    return Quest::IsKnownType(i) ? &kTypes[i] : nullptr;
}

// Once all three tiers are claimed the count is 3, which is no valid index, so the last tier
// (index 2) stays the one shown.
int TierIndex(int32_t amountClaimed) {
    return std::clamp(amountClaimed, 0, Quest::kTiers - 1);
}

}  // namespace

Quest Quest::CreateQuest(QuestType type) {
    Quest q;
    q.type = type;
    if (const TypeRow* row = RowOf(type)) {
        q.targetAmounts = row->targets;
        q.rewardAmounts = row->rewards;
    }
    return q;
}

std::optional<Quest::QuestType> Quest::TypeFromName(std::string_view name) {
    for (int i = 0; i < kTypeCount; ++i)
        if (name == kTypes[i].name) return static_cast<QuestType>(i);
    return std::nullopt;
}

const char* Quest::TypeName(QuestType type) {
    const TypeRow* row = RowOf(type);
    return row ? row->name : "";
}

Quest::QuestType Quest::DrawnType(int r, int trophyTotal) {
    if (trophyTotal <= kEasyKindsTrophyLimit) {
        // The draw stops at 7, so useHint (8) comes out of it only through this swap. With the
        // swaps, watchRewardVideo answers to both 1 and 3, and trophies to both 4 and 6, which
        // makes each twice as likely as the other kinds.
        if (r == static_cast<int>(QuestType::completeHardLevel)) return QuestType::useHint;
        if (r == static_cast<int>(QuestType::completeEmojiLevel))
            return QuestType::watchRewardVideo;
        if (r == static_cast<int>(QuestType::completeLogoLevel)) return QuestType::trophies;
    }
    return static_cast<QuestType>(std::clamp(r, 0, kDrawRange - 1));
}

// Targets count from zero, not from the last claim. With targets 5, 10, 20 and a total of 12, the
// first tier is ready, after its claim the second is ready too, and after that the third waits for
// 20.
bool Quest::IsReady() const {
    // A kind without tables is never ready: there is nothing to pay.
    return IsKnownType(static_cast<int32_t>(type)) && amountClaimed < kTiers &&
           currentTotal >= GetCurrentTargetAmount();
}

void Quest::IncreaseTotal(int64_t amount) {
    // The sum is formed in 64 bits so that it can pass the 32-bit limit before Saturate brings it
    // back.
    currentTotal = Saturate(int64_t{currentTotal} + amount);
}

void Quest::IncreaseClaimCount() {
    if (amountClaimed < std::numeric_limits<int32_t>::max()) ++amountClaimed;
}

int32_t Quest::GetCurrentTargetAmount() const {
    return targetAmounts[TierIndex(amountClaimed)];
}

int32_t Quest::GetCoinAmount() const {
    return rewardAmounts[TierIndex(amountClaimed)];
}

std::string Quest::GetQuestHeaderText() const {
    const TypeRow* row = RowOf(type);
    if (!row) return "";
    const int32_t n = GetCurrentTargetAmount();
    std::string text = row->header + std::to_string(n) + row->headerEnd;
    if (row->plural && n != 1) text += 's';
    return text;
}

std::string Quest::GetAmountText() const {
    // The cap is the last target, not the current one, so a total of 12 against a first target of
    // 5 reads "12 / 5", and a finished quest with 25 reads "20 / 20".
    const int32_t shown = std::min(currentTotal, targetAmounts[kTiers - 1]);
    return std::to_string(shown) + " / " + std::to_string(GetCurrentTargetAmount());
}

float Quest::ProgressFill() const {
    if (IsFinished()) return 1;
    const int32_t target = GetCurrentTargetAmount();
    // A kind without a table row has zero targets, and this keeps the division below from using
    // one.
    if (target <= 0) return 0;
    return std::clamp(static_cast<float>(currentTotal) / static_cast<float>(target), 0.0f, 1.0f);
}

}  // namespace quorvel
