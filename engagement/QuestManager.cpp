/*
 * Keeps three quests of different kinds in memory and in the store, and replaces them when their
 * day is over. Start and a once-a-second check in Update both lead to CheckQuestRefresh, which
 * loads or draws the quests if that has not happened, updates the countdown and redraws at expiry.
 * Progress and claims change the quests by kind and save them straight away. The quests must be
 * loaded before the expiry is judged, because refreshTime_ is zero until then.
 */
#include "engagement/QuestManager.h"

#include <algorithm>
#include <limits>

#include "core/Saturate.h"
#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/services/Attribution.h"
#include "play/GameController.h"

namespace quorvel {

namespace {

constexpr const char* kClaimedTwiceToken = "attributionTokenQuestsClaimedTwice";
// Draws before a slot gives up on chance and takes the first kind not held.
constexpr int kMaxDraws = 64;

// Without a clock the time stands at 0, so the countdown stays at a full day and the quests never
// expire.
int64_t Now() {
    const Clock* clock = Platform::Get().clock;
    return clock ? clock->NowUnixSeconds() : 0;
}

}  // namespace

void QuestManager::Start() {
    EnsureQuests();
    CheckQuestRefresh();
}

void QuestManager::Update() {
    sinceCheck_ += Time::deltaTime;
    if (sinceCheck_ < kCheckInterval) return;
    // Subtracting instead of zeroing carries the remainder over: at 1.02 the next check is due
    // 0.98 later, so the checks don't drift with the frame length.
    sinceCheck_ -= kCheckInterval;
    // A long stall runs one check, not one for every second missed.
    if (sinceCheck_ > kCheckInterval) sinceCheck_ = 0;
    CheckQuestRefresh();
}

void QuestManager::EnsureQuests() {
    if (ready_) return;
    ready_ = true;
    // The refresh time doubles as the sign that quests were saved, since GenerateNewQuests writes
    // it in the same batch as the slots.
    if (SaveManager::HasKey(StoreKeys::kQuestRefreshTime))
        LoadQuests();
    else
        GenerateNewQuests();
}

void QuestManager::AddQuestProgress(const std::string& questType, int amount) {
    const auto type = Quest::TypeFromName(questType);
    if (!type) {
        Log::Error("QuestManager: progress for an unknown quest kind '" + questType + "'");
        return;
    }
    // Before the first start, progress counts only towards quests already saved; a first
    // start draws after the catalogue is read, so the draw sees the right trophy total.
    if (!ready_ && SaveManager::HasKey(StoreKeys::kQuestRefreshTime)) EnsureQuests();
    // When nothing has been drawn or saved yet the list is empty, so this progress counts towards
    // no quest.
    IncreaseQuestTotal(*type, amount);
}

// Kinds are distinct across the slots, so at most one quest grows; a kind not on offer changes
// nothing.
void QuestManager::IncreaseQuestTotal(Quest::QuestType type, int64_t amount) {
    for (Quest& q : quests)
        if (q.type == type) q.IncreaseTotal(amount);
    SaveQuests();
}

// Readiness is not checked here, so the caller must have asked IsReady first. The claim is
// addressed by kind, which finds one quest because no two slots share a kind.
void QuestManager::ClaimQuest(Quest::QuestType type) {
    for (Quest& q : quests)
        if (q.type == type) q.IncreaseClaimCount();
    KeyValueStore& store = SaveManager::store();
    const int32_t claims = Saturate(int64_t{store.GetInt(StoreKeys::kQuestClaimsEver)} + 1);
    store.SetInt(StoreKeys::kQuestClaimsEver, claims);
    // The counter covers all claims across cycles, and the test is for equality, so the event goes
    // out on the second claim and not again on the third.
    if (claims == 2) {
        const std::string token = Settings::Get(kClaimedTwiceToken);
        if (token.empty()) {
            Log::Error(std::string("Attribution event not sent: setting ") + kClaimedTwiceToken +
                       " is missing");
        } else {
            Attribution::Get().TrackEvent(token);
            Log::Info("ADJUST daily_quest_complete");
        }
    }
    SaveQuests();
}

// Counts tiers waiting to be collected, one per quest at most. A quest with all three tiers
// claimed no longer counts.
int QuestManager::GetNumCompletedQuests() const {
    return static_cast<int>(
        std::count_if(quests.begin(), quests.end(), [](const Quest& q) { return q.IsReady(); }));
}

// Looks only at the first "before" slots, which lets a list still being filled be checked against
// what it holds so far.
bool QuestManager::HasQuestOfType(Quest::QuestType type, size_t before) const {
    for (size_t i = 0; i < before && i < quests.size(); ++i)
        if (quests[i].type == type) return true;
    return false;
}

Quest QuestManager::GenerateQuest() {
    Random* random = Platform::Get().random;
    // Without a random source each draw gives completeLevel. DrawDistinct then fills the other
    // slots in enum order, so the three become completeLevel, watchRewardVideo and
    // completeHardLevel.
    const int r = random ? random->Range(0, Quest::kDrawRange) : 0;
    const int trophies = gameController ? gameController->GetTrophyTotal() : 0;
    return Quest::CreateQuest(Quest::DrawnType(r, trophies));
}

// Redraws on a clash, so the odds among the kinds still free follow DrawnType. The fallback walks
// all nine kinds and can therefore give one that the trophy total would have kept out of the draw.
Quest QuestManager::DrawDistinct(size_t before) {
    for (int n = 0; n < kMaxDraws; ++n) {
        Quest q = GenerateQuest();
        if (!HasQuestOfType(q.type, before)) return q;
    }
    for (int t = 0; t < Quest::kTypeCount; ++t) {
        const auto type = static_cast<Quest::QuestType>(t);
        if (!HasQuestOfType(type, before)) return Quest::CreateQuest(type);
    }
    return Quest::CreateQuest(Quest::QuestType::completeLevel);
}

void QuestManager::GenerateNewQuests() {
    ready_ = true;
    KeyValueStore& store = SaveManager::store();
    // Groups the new expiry, the cleared flag and the three slots, so the store is not left with a
    // new expiry beside old quests. SaveQuests opens its own batch inside this one.
    KeyValueStore::Batch batch(store);
    refreshTime_ = Saturate(Now() + kCycleSeconds);
    store.SetInt(StoreKeys::kQuestRefreshTime, refreshTime_);
    // Makes the refresh advert available again. A caller that wants this cycle marked as refreshed
    // has to write the 1 after this call, or it is lost here.
    store.SetInt(StoreKeys::kQuestsRefreshed, 0);
    quests.clear();
    while (quests.size() < kQuestCount) {
        Quest q = DrawDistinct(quests.size());
        quests.push_back(q);
    }
    SaveQuests();
    // Set here so that the countdown shows a full day at once and not the old value until the next
    // check.
    questRefreshTimeLeft = kCycleSeconds;
}

// Only the kind and the two counters are stored. Targets and rewards come from the tables at load,
// so a change to a table row also applies to quests already saved.
void QuestManager::SaveQuests() {
    KeyValueStore& store = SaveManager::store();
    KeyValueStore::Batch batch(store);
    for (size_t i = 0; i < quests.size(); ++i) {
        const int slot = static_cast<int>(i);
        store.SetInt(StoreKeys::QuestType(slot), static_cast<int32_t>(quests[i].type));
        store.SetInt(StoreKeys::QuestTotal(slot), quests[i].currentTotal);
        store.SetInt(StoreKeys::QuestAmountClaimed(slot), quests[i].amountClaimed);
    }
}

void QuestManager::LoadQuests() {
    ready_ = true;
    refreshTime_ = SaveManager::LoadInt(StoreKeys::kQuestRefreshTime);
    quests.clear();
    bool repaired = false;
    for (int slot = 0; slot < kQuestCount; ++slot) {
        const int32_t type = SaveManager::LoadInt(StoreKeys::QuestType(slot));
        const int32_t total = SaveManager::LoadInt(StoreKeys::QuestTotal(slot));
        const int32_t claimed = SaveManager::LoadInt(StoreKeys::QuestAmountClaimed(slot));
        // The duplicate test covers the slots loaded so far, so of two equal kinds the earlier
        // slot keeps its progress. ClaimQuest and IncreaseQuestTotal rely on the kinds being
        // distinct.
        if (!Quest::IsKnownType(type) ||
            HasQuestOfType(static_cast<Quest::QuestType>(type), quests.size())) {
            // Only a damaged store gets here: a fresh quest in the slot keeps the screen whole
            // and the other slots' progress as it was.
            Log::Error("QuestManager: slot " + std::to_string(slot) + " held kind " +
                       std::to_string(type) + "; drawn afresh");
            quests.push_back(DrawDistinct(quests.size()));
            repaired = true;
            continue;
        }
        Quest q = Quest::CreateQuest(static_cast<Quest::QuestType>(type));
        q.currentTotal = std::max(total, 0);
        // 3 is a valid count, meaning finished. A stored 7 becomes 3 and marks the list as
        // repaired, so the corrected value is written back below.
        q.amountClaimed = std::clamp(claimed, 0, Quest::kTiers);
        repaired = repaired || q.currentTotal != total || q.amountClaimed != claimed;
        quests.push_back(q);
    }
    if (repaired) SaveQuests();
}

void QuestManager::CheckQuestRefresh() {
    // Must come first: with refreshTime_ still 0 the time left would be negative, and saved quests
    // would be thrown away for new ones.
    EnsureQuests();
    const int64_t now = Now();
    // For example, an expiry of 100000 seen at 50000 leaves 50000. Seen at 10000 it leaves 90000,
    // more than the 86400 of a cycle, so the expiry moves to 96400.
    int64_t left = int64_t{refreshTime_} - now;
    if (left > kCycleSeconds) {
        // The device clock went back (or the stored moment is nonsense): a cycle never runs
        // longer than a day from now, so the countdown stays within one and nothing repeats.
        refreshTime_ = Saturate(now + kCycleSeconds);
        SaveManager::SaveInt(StoreKeys::kQuestRefreshTime, refreshTime_);
        left = kCycleSeconds;
    }
    questRefreshTimeLeft = static_cast<int32_t>(std::max<int64_t>(left, 0));
    if (left > 0) return;
    GenerateNewQuests();
    // Told after the draw, since the screen reads the new quests back through QuestInSlot.
    if (questPanel) questPanel->UpdateQuests();
}

bool QuestManager::QuestsRefreshed() const {
    return SaveManager::LoadInt(StoreKeys::kQuestsRefreshed) == 1;
}

// The pointer leads into the quests vector, so it is good only until the next draw or load; use it
// at once and don't keep it.
const Quest* QuestManager::QuestInSlot(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= quests.size()) return nullptr;
    return &quests[static_cast<size_t>(slot)];
}

}  // namespace quorvel
