#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/RewardRules.h"
#include "core/StoreKeys.h"
#include "engagement/QuestManager.h"
#include "engagement/SharePanel.h"
#include "monetisation/PurchaseKit.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/Label.h"
#include "play/InputPanel.h"
#include "play/PuzzlePanel.h"
#include "presentation/SceneRoot.h"
#include "screens/MainMenuPanel.h"
#include "screens/StorePanel.h"
#include "screens/TabBarPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// A player who taps faster than every animation: random buttons, double taps, taps during
// slides, coin flights and adverts, physical keys, and now and then the right answer typed at
// once. After every action the game must agree with its save, load at most one level, and pay
// each solved level exactly once; at the end it must still lead back into play.
class HammerTest : public HudGame, public testing::WithParamInterface<unsigned> {
  protected:
    std::vector<Button*> VisibleButtons() {
        std::vector<Button*> out;
        // A button parked beside the canvas (a slid-off screen) is out of a finger's reach.
        for (Button* b : SceneRoot::Get()->GetComponentsInChildren<Button>(false))
            if (b->object().activeInHierarchy() &&
                CanvasView{}.Contains(EventSystem::TapPoint(b->transform())))
                out.push_back(b);
        return out;
    }
    void TypeAnswer() {
        InputPanel* input = app->scene().inputPanel;
        if (!input) return;
        for (size_t i = 0; i < input->correctLetters.size(); ++i) Key("Backspace");
        for (const std::string& letter : input->correctLetters) Key(letter);
    }
    bool Playing() const {
        return app->scene().controller->gameState == GameState::Game ||
               app->scene().controller->gameState == GameState::Hint;
    }

    // What one solved level may pay: its coins or a claim, and perhaps a gift of coins.
    struct Solve {
        int levelCoins;
        int income = 0;
    };
    bool PaidOnce(const Solve& s) const {
        const int L = s.levelCoins;
        for (int coins :
             {L, RewardRules::CLAIM_MULTIPLIER * L, RewardRules::CLAIM_MULTIPLIER_EVERY_THIRD * L})
            for (int gift : {0, 25, 40, 75, 120})
                if (s.income == coins + gift) return true;
        return false;
    }

    // Coins the quest claims since the last call paid (at once, with the claim).
    int QuestIncome() {
        int paid = 0;
        const std::vector<Quest>& now = app->scene().questManager->quests;
        for (size_t k = 0; k < now.size() && k < questsSeen.size(); ++k) {
            if (now[k].type != questsSeen[k].type) continue;  // a new draw
            for (int tier = questsSeen[k].amountClaimed; tier < now[k].amountClaimed; ++tier) {
                const int reward = now[k].rewardAmounts[std::min(tier, 2)];
                if (reward != 1) paid += reward;
                ++questClaims;
            }
        }
        questsSeen = now;
        return paid;
    }
    std::vector<Quest> questsSeen;
    int questClaims = 0;

    void CheckSaveAgrees() {
        const std::vector<Quest>& quests = app->scene().questManager->quests;
        ASSERT_EQ(quests.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(store().GetInt(StoreKeys::QuestType(k)), static_cast<int>(quests[k].type));
            ASSERT_EQ(store().GetInt(StoreKeys::QuestTotal(k)), quests[k].currentTotal);
            ASSERT_EQ(store().GetInt(StoreKeys::QuestAmountClaimed(k)), quests[k].amountClaimed);
            ASSERT_LE(quests[k].amountClaimed, 3) << "a tier claimed twice";
        }
        ASSERT_EQ(store().GetInt(StoreKeys::kCoins), c().numCoins);
        ASSERT_EQ(store().GetInt(StoreKeys::kHints), c().numHints);
        if (c().curLevelSet->levelSetName == LevelSetName::WordPuzzles &&
            c().curLevelType == LevelType::Normal) {
            ASSERT_EQ(store().GetInt("level"), c().curLevelSet->levelNum);
        }
    }
};

TEST_P(HammerTest, NoTapSequenceSticksTheGameOrPaysTwice) {
    std::mt19937 rng(GetParam());
    // The later seeds start just before the levels that ask for a rating and offer a share.
    const int startLevel = GetParam() == 5 ? 6 : GetParam() == 6 ? 14 : 2;
    // Quests a few steps from their tiers, so that claims happen among the taps.
    Start({{"level", startLevel},
           {"coins", 500},
           {"hints", 2},
           {StoreKeys::kQuestRefreshTime, static_cast<int>(kNow) + 3600},
           {StoreKeys::QuestType(0), 0},
           {StoreKeys::QuestTotal(0), 4},
           {StoreKeys::QuestType(1), 8},
           {StoreKeys::QuestType(2), 7},
           {StoreKeys::QuestTotal(2), 190}});
    questsSeen = app->scene().questManager->quests;
    std::vector<Solve> solves;
    int coins = c().numCoins;
    int coinsBought = 0;
    GameState state = c().gameState;
    int statesSeen[7] = {};
    int sharesPaid = 0;

    // Watches every frame's balance and state between the actions.
    auto observe = [&] {
        if (c().gameState != state) {
            if (c().gameState == GameState::LevelComplete) solves.push_back({c().levelCoinAmount});
            if (getenv("HAMMER_TRACE"))
                std::cout << "state " << static_cast<int>(state) << " -> "
                          << static_cast<int>(c().gameState) << " panel "
                          << panel().object().activeSelf() << "\n";
            state = c().gameState;
        }
        // Coins bought in the store and a share from the share prompt are no level's pay.
        const int bought = app->scene().purchaseKit->coinsGranted;
        int delta = c().numCoins - coins - QuestIncome() - (bought - coinsBought);
        coinsBought = bought;
        if (SharePanel* prompt = app->scene().sharePrompt) {
            delta -= (prompt->paidShares() - sharesPaid) * RewardRules::SHARE_REWARD_COINS;
            sharesPaid = prompt->paidShares();
        }
        if (delta > 0) {
            ASSERT_FALSE(solves.empty()) << "coins paid with no level solved";
            solves.back().income += delta;
        }
        coins = c().numCoins;
    };
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            observe();
        }
    };

    for (int action = 0; action < 700; ++action) {
        const uint64_t loadsBefore = c().levelLoads();
        ++statesSeen[static_cast<int>(c().gameState)];
        const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
        std::vector<Button*> buttons = VisibleButtons();
        if (pick < 55 && !buttons.empty()) {
            Button* b = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng)];
            if (getenv("HAMMER_TRACE")) std::cout << "tap " << b->object().name << "\n";
            Tap(*b);
            observe();
            if (pick < 15) {  // a double tap
                Tap(*b);
                observe();
            }
        } else if (pick < 70 && Playing()) {
            TypeAnswer();
            observe();
        } else if (pick < 78) {
            Key(pick % 2 ? "Backspace" : "Q");
            observe();
        } else {
            step(std::uniform_int_distribution<int>(1, 100)(rng));
        }
        if (HasFatalFailure()) return;
        CheckSaveAgrees();
        if (HasFatalFailure()) return;
        ASSERT_LE(c().levelLoads() - loadsBefore, 1u) << "a level loaded twice, action " << action;
        if (solves.size() >= 2) {
            const Solve& done = solves[solves.size() - 2];
            ASSERT_TRUE(PaidOnce(done))
                << "a level of " << done.levelCoins << " coins paid " << done.income;
        }
    }

    // Leave the game alone, then walk out of wherever it is: it must lead back into play.
    for (int round = 0; round < 4 && !Playing(); ++round) {
        step(60 * 6);
        // A dialog left open (the store over the menu, a share sheet) covers the way back: close
        // it first.
        for (Button* b : VisibleButtons())
            if (b->object().name == "closeButton" || b->object().name == "okayButton" ||
                b->object().name == "cancelButton" || b->object().name == "notNowButton" ||
                b->object().name == "denyButton") {
                Tap(*b);
                observe();
            }
        // The store opened as a tab has no close button: the home tab leads out.
        if (getenv("HAMMER_TRACE"))
            std::cout << "round " << round << " store " << Shown(app->scene().store) << " state "
                      << static_cast<int>(c().gameState) << "\n";
        if (Shown(app->scene().store)) {
            for (Button* b : VisibleButtons())
                if (b->object().name == "homeTab") {
                    Tap(*b);
                    observe();
                }
        }
        for (Button* b :
             {panel().giftEarnedGiftButton, panel().giftCollectButton, panel().noThanksButton})
            if (Shown(b)) {
                Tap(*b);
                observe();
                step(60 * 6);
            }
        // The menu may be on another tab (the daily calendar): home brings its play button back.
        if (c().gameState == GameState::MainMenu && !Shown(app->scene().mainMenu->playButton) &&
            app->scene().tabBar) {
            if (Button* home = app->scene().tabBar->tabs[TabBarPanel::Play].button; Shown(home)) {
                Tap(*home);
                observe();
                step(60 * 2);
            }
        }
        if (c().gameState == GameState::MainMenu && Shown(app->scene().mainMenu->playButton)) {
            Tap(*app->scene().mainMenu->playButton);
            observe();
        }
        step(60 * 2);
    }
    step(60 * 6);
    if (getenv("HAMMER_TRACE"))
        for (Button* b : VisibleButtons())
            std::cout << "visible " << b->object().name << " " << b->interactable << " scale "
                      << b->transform().localScale.x << "\n";
    EXPECT_TRUE(Playing() || c().gameState == GameState::LevelSelect)
        << "stuck in state " << static_cast<int>(c().gameState) << " type "
        << static_cast<int>(c().curLevelType) << " set "
        << static_cast<int>(c().curLevelSet->levelSetName) << " panel "
        << panel().object().activeSelf() << " sequences " << c().runningCoroutines();
    EXPECT_FALSE(store().HasKey(StoreKeys::kPendingCoins) && Playing())
        << "a solved level was never paid";
    if (!solves.empty() && Playing()) {
        EXPECT_TRUE(PaidOnce(solves.back()));
    }
    EXPECT_EQ(header().coinText->text, std::to_string(c().numCoins))
        << "the header shows coins still in the air";
    CheckSaveAgrees();
    std::cout << "[ hammer " << GetParam() << " ] " << solves.size() << " levels solved, "
              << questClaims << " quest tiers claimed; actions by state:";
    for (int n : statesSeen) std::cout << ' ' << n;
    std::cout << '\n';
}

INSTANTIATE_TEST_SUITE_P(Seeds, HammerTest, testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
}  // namespace quorvel
