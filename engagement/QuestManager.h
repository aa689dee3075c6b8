#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engagement/Quest.h"
#include "platform/Behaviour.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class GameController;

// The three quests on offer: drawn at the first start, counted as the game reports progress,
// kept in the store, and drawn afresh a day after each draw (or when an advert pays for it).
class QuestManager : public Behaviour,
                     public IQuestProgress,
                     public IQuestRefresh,
                     public IQuestStatus {
  public:
    static constexpr int kQuestCount = 3;
    static constexpr int32_t kCycleSeconds = 86400;
    static constexpr float kCheckInterval = 1;

    GameController* gameController = nullptr;  // the trophy total that decides the draw
    IQuestScreen* questPanel = nullptr;
    // Draw order, which is the slot order on the quest screen.
    std::vector<Quest> quests;
    int32_t questRefreshTimeLeft = 0;

    void Start() override;
    void Update() override;

    void AddQuestProgress(const std::string& questType, int amount) override;
    void IncreaseQuestTotal(Quest::QuestType type, int64_t amount);
    // Moves the quest to its next tier; pays nothing (the quest screen pays first).
    void ClaimQuest(Quest::QuestType type);
    int GetNumCompletedQuests() const override;
    void GenerateNewQuests() override;
    Quest GenerateQuest();
    void SaveQuests();
    void LoadQuests();
    void CheckQuestRefresh();
    // The refresh advert was used in this cycle.
    bool QuestsRefreshed() const;
    // The quest in a slot (0 to 2), or null.
    const Quest* QuestInSlot(int slot) const;

  private:
    // Loads (or draws) once, whichever comes first: the game may report progress before this
    // component has started.
    void EnsureQuests();
    bool HasQuestOfType(Quest::QuestType type, size_t before) const;
    Quest DrawDistinct(size_t before);
    bool ready_ = false;
    // The stored expiry, kept here since only this class writes it.
    int32_t refreshTime_ = 0;
    float sinceCheck_ = 0;
};

}  // namespace quorvel
