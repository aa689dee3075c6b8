/*
 * Plays short word levels with a hint panel, fake adverts, recorded analytics and a clock that
 * moves only when told to, and checks what each hint reveals, what it costs and when its button
 * shows. A test starts a level with Begin, fills the wallet with SetWallet, presses a button, then
 * lets frames or seconds pass and reads the letters, the coins and the store. Panel, buttons and
 * fakes last for the whole test, while a controller belongs to one game, so tests that loop over
 * levels call End before the next Begin. Coins and stocks exist both in the controller and in the
 * store.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <tuple>

#include "core/Constants.h"
#include "platform/Clock.h"
#include "play/HeaderPanel.h"
#include "play/HintPanel.h"
#include "play/HintRewardPanel.h"
#include "tests/play/AnswerScene.h"

namespace quorvel::answers {
namespace {

// Pays at once, as a watched advert would; or, with `fill` off, never pays.
struct FakeAdverts : IRewardedAdverts {
    // Not owned. Begin points it at the current game's controller and End clears it; while it is
    // null a request is only recorded.
    GameController* controller = nullptr;
    bool fill = true;
    std::vector<std::string> placements;
    void ShowRewardedVideo(int, const std::string& placement, RewardType type) override {
        // Recorded before any reward, so two failures can be told apart: a press the panel refuses
        // leaves no entry here, while an unfilled advert leaves an entry but reveals no letter.
        placements.push_back(placement);
        // The reward arrives inside the call, so a test sees the revealed letter as soon as the
        // press returns, with no frame in between.
        if (fill && controller) controller->ReceivedAdReward(type);
    }
};
// Each call is flattened to one value that a test can compare in one step. A normal hint on level
// 2 is kept as "2 level normal", and buying one with coins as 100 with "hint/normal".
struct FakeEconomyAnalytics : IEconomyAnalytics {
    std::vector<std::string> hintsUsed;
    std::vector<std::pair<int, std::string>> spent;
    void HintUsed(int level, const std::string& levelSet,
                  const std::optional<std::string>& hintType) override {
        hintsUsed.push_back(std::to_string(level) + " " + levelSet + " " + hintType.value_or(""));
    }
    void SpendCoins(int num, const std::string& placement,
                    const std::string& placementId) override {
        spent.emplace_back(num, placement + "/" + placementId);
    }
};

// The answer scene with a hint panel under it, a store stand-in and a clock.
class HintPanelTest : public AnswerScene {
  protected:
    void SetUp() override {
        AnswerScene::SetUp();
        clock = std::make_unique<FixedClock>(*Clock::ParseIsoUtc("2024-03-05T10:00:00Z"));
        // The platform gets a plain pointer while the fixture keeps ownership, so the clock must
        // live as long as the panel may ask for the time.
        Platform::Get().clock = clock.get();
        SceneObject& panelObject = SceneObject::Create("hintPanel", *root);
        panelObject.transform.localPosition = {0, -400, 0};
        hints = &panelObject.AddComponent<HintPanel>();
        float x = -225;
        // Parts holds the addresses of the panel's own fields, so assigning through `button`,
        // `price` and the rest fills in the panel even though the tuple itself is copied. The
        // three buttons land at x -225, -75 and 75, and the advert button follows at 225.
        for (auto [name, button, price, priceText, total, totalText] :
             {Parts{"hintButton", &hints->hintButton, &hints->hintButtonPricePanel,
                    &hints->hintButtonPriceText, &hints->hintButtonTotalPanel,
                    &hints->hintButtonTotalText},
              Parts{"arrowsHintButton", &hints->arrowsHintButton,
                    &hints->arrowsHintButtonPricePanel, &hints->arrowsHintButtonPriceText,
                    &hints->arrowsHintButtonTotalPanel, &hints->arrowsHintButtonTotalText},
              Parts{"rocketHintButton", &hints->rocketHintButton,
                    &hints->rocketHintButtonPricePanel, &hints->rocketHintButtonPriceText,
                    &hints->rocketHintButtonTotalPanel, &hints->rocketHintButtonTotalText}}) {
            *button = &MakeButton(name, x);
            x += 150;
            *price = &SceneObject::Create("price", (*button)->object());
            *priceText = &SceneObject::Create("text", **price).AddComponent<Label>();
            *total = &SceneObject::Create("total", (*button)->object());
            *totalText = &SceneObject::Create("text", **total).AddComponent<Label>();
        }
        hints->hintWithAdButton = &MakeButton("hintWithAdButton", 225);
        hints->hintTutorialButton = &MakeButton("hintTutorialButton", 420);
        hints->adTimerTutorialObject = &SceneObject::Create("adTimer", panelObject);
        hints->adTimerAvailableText =
            &SceneObject::Create("text", *hints->adTimerTutorialObject).AddComponent<Label>();
        // Hidden from the start, so that finding it active means a refused advert press has opened
        // it.
        hints->adTimerTutorialObject->SetActive(false);
        hints->usageAnimationText =
            &SceneObject::Create("usage", panelObject).AddComponent<Label>();
        storePanel = &SceneObject::Create("storePanel", *root);
        storePanel->SetActive(false);
        auto& header = SceneObject::Create("header", *root).AddComponent<HeaderPanel>();
        // The hint panel knows the store only through the header, and the tests see an
        // unaffordable hint as this object becoming active.
        header.storePanel = storePanel;
        hints->headerPanel = &header;
        hints->adManager = &adverts;
        hints->inputPanel = panel;
    }

    using Parts = std::tuple<const char*, Button**, SceneObject**, Label**, SceneObject**, Label**>;
    Button& MakeButton(const char* name, float x) {
        // Buttons and usage text are children of the same panel, so their local positions can be
        // compared directly.
        SceneObject& o = SceneObject::Create(name, hints->object());
        o.transform.localPosition = {x, 0, 0};
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }

    // Starts level `level` of a word set of 15 levels whose level `level` has this answer.
    GameController& Begin(const std::string& answer, int level = 2) {
        std::vector<std::string> answers(15, "WORD");
        // Levels count from 1, the list from 0. With 15 entries, even the highest level used here,
        // 14, has another after it.
        answers[level - 1] = answer;
        GameController& gc = StartGame(answers, level);
        // Controller and panel point at each other. The links are made before the frame below, so
        // the panel's first update in this game already sees its controller.
        gc.hintPanel = hints;
        gc.economyAnalytics = &analytics;
        hints->gameController = &gc;
        adverts.controller = &gc;
        Frame();
        return gc;
    }
    void SetWallet(int coins, int normal, int arrows = 0, int rocket = 0) {
        // Both copies are written because both are read: a purchase is checked in controller and
        // store, and the button labels follow the store even when it alone changes.
        controller->numCoins = coins;
        controller->numHints = normal;
        controller->numArrowsHints = arrows;
        controller->numRocketHints = rocket;
        store->SetInt("coins", coins);
        store->SetInt("hints", normal);
        store->SetInt("arrows_hints", arrows);
        store->SetInt("rocket_hints", rocket);
    }
    static bool Visible(Button* b) { return b->object().activeSelf(); }
    // The hint panel outlives each game; it must let go of the controller first.
    void End() {
        hints->gameController = nullptr;
        adverts.controller = nullptr;
        EndGame();
    }
    Color AdButtonColour() const {
        return hints->hintWithAdButton->object().GetComponent<Image>()->color;
    }

    std::unique_ptr<FixedClock> clock;
    // Points into the scene under root, as storePanel does, so both last across several pairs of
    // Begin and End.
    HintPanel* hints = nullptr;
    SceneObject* storePanel = nullptr;
    FakeAdverts adverts;
    FakeEconomyAnalytics analytics;
};

// The rows sit on the price edges or prove the order of payment. A normal hint costs 100, arrows
// 150 and a rocket 300: 99 coins open the store and stay 99, while 100 buy one letter and leave 0.
// With 1000 coins and 2 in stock, the stock drops to 1 and the coins stay. On BREADS the arrows
// reveal three letters and the rocket five of the six.
TEST_F(HintPanelTest, EachHintIsPaidFromTheStockThenCoinsElseOpensTheStore) {
    struct Case {
        const char* kind;
        int coins, stock;
        bool pays;
        int coinsAfter, stockAfter;
        const char* shown;
    } cases[] = {
        {"normal", 0, 0, false, 0, 0, "______"},
        {"normal", 99, 0, false, 99, 0, "______"},
        {"normal", 100, 0, true, 0, 0, "B_____"},
        {"normal", 1000000, 0, true, 999900, 0, "B_____"},
        {"normal", 1000, 2, true, 1000, 1, "B_____"},
        {"arrows", 149, 0, false, 149, 0, "______"},
        {"arrows", 150, 0, true, 0, 0, "BRE___"},
        {"arrows", 0, 1, true, 0, 0, "BRE___"},
        {"rocket", 299, 0, false, 299, 0, "______"},
        {"rocket", 300, 0, true, 0, 0, "BREAD_"},
        {"rocket", 1000000, 0, true, 999700, 0, "BREAD_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.coins) + " coins and " +
                     std::to_string(c.stock) + " in stock");
        GameController& gc = Begin("BREADS");
        const bool normal = c.kind == std::string("normal"),
                   arrows = c.kind == std::string("arrows");
        SetWallet(c.coins, normal ? c.stock : 0, arrows ? c.stock : 0,
                  !normal && !arrows ? c.stock : 0);
        // The scene outlives the row, so a store opened by an unaffordable row must be closed, and
        // recorded purchases dropped, before the next press.
        storePanel->SetActive(false);
        analytics.spent.clear();
        Button* button = normal   ? hints->hintButton
                         : arrows ? hints->arrowsHintButton
                                  : hints->rocketHintButton;
        // Going through onClick also checks that each button is connected to its own hint; a
        // direct call to the panel's method would miss a wrong connection.
        button->onClick();
        EXPECT_EQ(storePanel->activeSelf(), !c.pays);
        EXPECT_EQ(gc.numCoins, c.coinsAfter);
        EXPECT_EQ(store->GetInt("coins"), c.coinsAfter);
        EXPECT_GE(gc.numCoins, 0) << "no button drives the wallet negative";
        const char* key = normal ? "hints" : arrows ? "arrows_hints" : "rocket_hints";
        EXPECT_EQ(store->GetInt(key), c.stockAfter);
        EXPECT_EQ(Shown(), c.shown);
        // Coins are touched only when the stock is empty, so a row that pays from stock must leave
        // no purchase in the analytics.
        const bool paidWithCoins = c.pays && c.stock == 0;
        EXPECT_EQ(analytics.spent.size(), paidWithCoins ? 1u : 0u);
        if (paidWithCoins) {
            EXPECT_EQ(analytics.spent[0].second, std::string("hint/") + c.kind);
        }
        if (c.pays) {
            // The floating text names the cost: "-100" for a normal hint bought with coins, "-1"
            // for one taken from stock. It starts 50 above the pressed button.
            EXPECT_EQ(hints->usageAnimationText->text,
                      paidWithCoins ? "-" + std::to_string(c.coins - c.coinsAfter) : "-1");
            EXPECT_FLOAT_EQ(hints->usageAnimationText->transform().localPosition.y,
                            button->transform().localPosition.y + 50);
        }
        End();
    }
}

// The answer has five slots, as the space takes none. AB is confirmed and X is typed in the third
// slot; one hint clears X and reveals C there, instead of moving on to the fourth slot.
TEST_F(HintPanelTest, HintRemovesTypedLettersThenRevealsFromTheLeftSkippingConfirmed) {
    GameController& gc = Begin("AB CDE");
    SetWallet(0, 5);
    Type("AB");  // the first word is confirmed
    Type("X");
    EXPECT_EQ(States(), "cct__");
    InputSlot* c = panel->GetInputTextList()[2];
    // Read before the press, because the press itself moves the slot to the button, where its
    // flight begins.
    const Vec3 rest = c->transform().localPosition;
    hints->HintButtonPressed();
    EXPECT_EQ(Shown(), "ABC__") << "the typed X is gone and C is revealed";
    EXPECT_EQ(States(), "ccc__");
    EXPECT_EQ(analytics.hintsUsed.back(), "2 level normal");

    // The letter flies from the button and lands in its slot.
    EXPECT_NEAR(c->transform().position().x, hints->hintButton->transform().position().x, 0.01)
        << "it starts at the button";
    Seconds(1);
    EXPECT_FLOAT_EQ(c->transform().localPosition.x, rest.x);
    EXPECT_FLOAT_EQ(c->transform().localPosition.y, rest.y);
    EXPECT_EQ(gc.gameState, GameState::Game);
}

// The letters are written at once, but the level must not finish while they are still flying. At
// 1.3 s after the press play goes on; at 1.5 s the level is complete.
TEST_F(HintPanelTest, ArrowsOnTwoMissingLettersSolvesTheLevelAfterTheirFlight) {
    GameController& gc = Begin("SUN");
    SetWallet(0, 0, 1);
    Type("S");
    hints->ArrowsHintButtonPressed();
    EXPECT_EQ(Shown(), "SUN");
    Seconds(1.3);
    EXPECT_EQ(gc.gameState, GameState::Game) << "not before 1.4 s";
    Seconds(0.2);
    EXPECT_EQ(gc.gameState, GameState::LevelComplete);
}

// The rocket leaves the last slot to the player, so AB CD with AB confirmed becomes ABC_. In AB C
// the last slot is the only one open; leaving it out would reveal nothing for the price, so it is
// filled and the level is solved.
TEST_F(HintPanelTest, RocketFillsAllButTheLastSlotOrSolvesWhenOnlyTheLastIsOpen) {
    struct Case {
        const char* answer;
        const char* typed;
        const char* shown;
        bool solves;
    } cases[] = {
        {"ROCKET", "", "ROCKE_", false},
        {"ROCKET", "ROCKE", "ROCKE_", false},  // typed letters are not kept
        {"AB CD", "AB", "ABC_", false},
        {"AB C", "AB", "ABC", true},  // only the last slot open: it is filled
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.answer) + " after " + k.typed);
        GameController& gc = Begin(k.answer);
        SetWallet(0, 0, 0, 1);
        Type(k.typed);
        hints->RocketHintButtonPressed();
        EXPECT_EQ(Shown(), k.shown);
        Seconds(1.5);
        EXPECT_EQ(gc.gameState == GameState::LevelComplete, k.solves);
        End();
    }
    // The last slot already confirmed: every missing letter is revealed and the level solved.
    GameController& gc = Begin("GO UP");
    SetWallet(0, 0, 0, 1);
    Type("GO");
    // Typing fills slots from the left, so a confirmed last slot with a gap before it has to be
    // set by hand. Of G, O, U and P only U is missing, and revealing it fills the answer.
    panel->GetInputTextList()[3]->SetLetter("P");
    panel->GetInputTextList()[3]->SetState(InputSlot::State::Confirmed);
    hints->RocketHintButtonPressed();
    EXPECT_EQ(Shown(), "GOUP");
    Seconds(1.5);
    EXPECT_EQ(gc.gameState, GameState::LevelComplete);
}

// Two hints on HI use the one in stock and then 100 of the 500 coins, which leaves 400. The game
// is still in play for a moment after that, so the next presses reach a live level with nothing to
// reveal; they must neither charge nor open the store.
TEST_F(HintPanelTest, NothingIsChargedWhenEveryLetterIsAlreadyShown) {
    GameController& gc = Begin("HI");
    SetWallet(500, 1);
    hints->HintButtonPressed();
    hints->HintButtonPressed();  // both letters shown; the level completes in 1.4 s
    EXPECT_EQ(Shown(), "HI");
    hints->HintButtonPressed();
    hints->RocketHintButtonPressed();
    EXPECT_EQ(gc.numCoins, 400) << "the stock paid the first, coins the second, nothing more";
    EXPECT_EQ(gc.numHints, 0);
    EXPECT_FALSE(storePanel->activeSelf());
    Seconds(1.5);
    EXPECT_EQ(gc.gameState, GameState::LevelComplete);
    // The level is complete now, a second state in which a press must cost nothing.
    hints->HintButtonPressed();
    EXPECT_EQ(gc.numCoins, 400);
}

// At level 1 the normal button shows with a hint in stock and hides without; at level 2 the advert
// button does the opposite, and at level 3 it shows beside a stocked hint. Arrows show at level 6
// with one in stock and at 7 with none, and the rocket likewise at 12 and 13. The tutorial button
// shows at 12 with a rocket in stock, is gone at 13 with none and is back at 14.
TEST_F(HintPanelTest, ButtonsAppearAtTheLevelsThatIntroduceThem) {
    struct Case {
        int level, normal, arrows, rocket;
        bool hint, advert, arrowsShown, rocketShown, tutorial;
    } cases[] = {
        {1, 0, 0, 0, false, false, false, false, false},
        {1, 1, 0, 0, true, false, false, false, false},
        {2, 0, 0, 0, true, true, false, false, false},
        {2, 1, 0, 0, true, false, false, false, false},
        {3, 1, 0, 0, true, true, false, false, false},
        {6, 0, 1, 0, true, true, true, false, false},
        {7, 0, 0, 0, true, true, true, false, false},
        {12, 0, 0, 1, true, true, true, true, true},
        {13, 0, 0, 0, true, true, true, true, false},
        {14, 0, 0, 0, true, true, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        Begin("WORD", k.level);
        SetWallet(0, k.normal, k.arrows, k.rocket);
        // Begin ran its frame before the wallet was set, so another is needed for the buttons to
        // follow the new stocks.
        Frame();
        EXPECT_EQ(Visible(hints->hintButton), k.hint);
        EXPECT_EQ(Visible(hints->hintWithAdButton), k.advert);
        EXPECT_EQ(Visible(hints->arrowsHintButton), k.arrowsShown);
        EXPECT_EQ(Visible(hints->rocketHintButton), k.rocketShown);
        EXPECT_EQ(Visible(hints->hintTutorialButton), k.tutorial);
        End();
    }
    // Outside the word puzzles every button shows from the start.
    GameController& gc = Begin("WORD", 2);
    // Changed in place at level 2, where a word puzzle hides the arrows, rocket and tutorial
    // buttons, so the set's name must be what brings them out.
    gc.levelSets[0].levelSetName = LevelSetName::EmojiPuzzles;
    Frame();
    for (Button* b : {hints->hintButton, hints->hintWithAdButton, hints->arrowsHintButton,
                      hints->rocketHintButton, hints->hintTutorialButton})
        EXPECT_TRUE(Visible(b)) << b->object().name;
}

// A button shows its count when it has stock and its price when it has none. Here the normal
// button reads 100 and the arrows button 4. Two digits get a smaller font: 4 is drawn at size 45,
// 12 at 35.
TEST_F(HintPanelTest, PriceOrStockShowsOnEachButton) {
    Begin("WORD", 14);
    SetWallet(0, 0, 4, 12);
    Frame();
    EXPECT_TRUE(hints->hintButtonPricePanel->activeSelf());
    EXPECT_FALSE(hints->hintButtonTotalPanel->activeSelf());
    EXPECT_EQ(hints->hintButtonPriceText->text, "100");
    EXPECT_EQ(hints->arrowsHintButtonPriceText->text, "150");
    EXPECT_EQ(hints->rocketHintButtonPriceText->text, "300");
    EXPECT_FALSE(hints->arrowsHintButtonPricePanel->activeSelf());
    EXPECT_TRUE(hints->arrowsHintButtonTotalPanel->activeSelf());
    EXPECT_EQ(hints->arrowsHintButtonTotalText->text, "4");
    EXPECT_FLOAT_EQ(hints->arrowsHintButtonTotalText->fontSize, 45);
    EXPECT_EQ(hints->rocketHintButtonTotalText->text, "12");
    EXPECT_FLOAT_EQ(hints->rocketHintButtonTotalText->fontSize, 35);
    // Only the store changes; the controller still has 4. The switch back to the price shows that
    // the label is taken from the store on a frame.
    store->SetInt("arrows_hints", -3);  // nonsense reads as none
    Frame();
    EXPECT_TRUE(hints->arrowsHintButtonPricePanel->activeSelf());
}

// The first paid advert opens a window of 72000 s, which is 20 hours, with three hints in it. The
// count left goes 2, 1, 0, and the reset time is stored as an absolute time. While the window runs
// and the count is 0, a press shows the timer and asks for no advert.
TEST_F(HintPanelTest, AdvertHintsPayThreeTimesAWindowThenShowTheTimer) {
    GameController& gc = Begin("ABCDEFGHIJ", 5);
    const int32_t start = clock->NowUnixSeconds();
    for (int i = 1; i <= 3; ++i) {
        hints->HintWithAdButtonPressed();
        EXPECT_EQ(store->GetInt("rv_daily_total"), 3 - i);
        EXPECT_EQ(store->GetInt("rv_reset_time"), start + 72000);
    }
    EXPECT_EQ(Shown(), "ABC_______");
    EXPECT_EQ(adverts.placements,
              (std::vector<std::string>{"hint_button", "hint_button", "hint_button"}));
    EXPECT_EQ(gc.numHints, 0) << "an advert hint is shown, not stocked";

    // The fourth is refused: the notice shows for 3.5 s with the time left.
    clock->Advance(3725);
    hints->HintWithAdButtonPressed();
    EXPECT_EQ(adverts.placements.size(), 3u);
    EXPECT_TRUE(hints->adTimerTutorialObject->activeSelf());
    Frame();
    // Of the 72000 s, 3725 have passed and 68275 are left, which is 18 h, 57 min and 55 s.
    EXPECT_EQ(hints->adTimerAvailableText->text, "Available in 18:57:55");
    EXPECT_TRUE(ColorsMatch(AdButtonColour(), Constants::LEVEL_LOCK_BACK_GREY));
    Seconds(3.6);
    EXPECT_FALSE(hints->adTimerTutorialObject->activeSelf());

    // A clock moved back a day inside the window only makes the wait longer.
    clock->Advance(-86400);
    hints->HintWithAdButtonPressed();
    Frame();
    // One day more than before: 68275 + 86400 = 154675 s. Hours run on past 24 instead of turning
    // into days, hence 42.
    EXPECT_EQ(hints->adTimerAvailableText->text, "Available in 42:57:55");
    EXPECT_EQ(adverts.placements.size(), 3u);
    clock->Advance(86400);
    Seconds(3.6);

    // After the window: white again, the reset key gone, the next advert opens a new window.
    clock->Set(start + 72000.0);
    Frame();
    // The window ends exactly at its reset time, not a second later. With the key gone, the next
    // paid advert starts a fresh window and leaves two hints in it.
    EXPECT_FALSE(store->HasKey("rv_reset_time"));
    EXPECT_TRUE(ColorsMatch(AdButtonColour(), Color::White()));
    hints->HintWithAdButtonPressed();
    EXPECT_EQ(store->GetInt("rv_daily_total"), 2);
    EXPECT_EQ(store->GetInt("rv_reset_time"), start + 72000 + 72000);
    EXPECT_EQ(Shown(), "ABCD______");
}

// While the reset time lies ahead, the count decides, and a negative count is used up just like 0.
// Once the time has passed, or when its key is absent, the count does not matter, so even -100
// still gets an advert. The extreme values put both keys at the ends of the int range.
TEST_F(HintPanelTest, NonsenseAllowanceKeysRefuseOrOfferAsTheirValuesSay) {
    struct Case {
        std::optional<int> resetTime, total;
        bool offered;
    } cases[] = {
        {INT_MAX, 0, false},  // a window that never ends, used up
        {INT_MAX, INT_MIN, false},
        {INT_MAX, INT_MAX, true},  // allowance left
        {-5, -5, true},            // a window that ended long ago
        {INT_MIN, 0, true},
        {std::nullopt, -100, true},  // no window at all
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.resetTime.value_or(0)) + " / " +
                     std::to_string(k.total.value_or(0)));
        Begin("ABCDEF", 5);
        if (k.resetTime) store->SetInt("rv_reset_time", *k.resetTime);
        if (k.total) store->SetInt("rv_daily_total", *k.total);
        adverts.placements.clear();
        Frame();  // the panel's frame ends a window whose time has passed
        hints->HintWithAdButtonPressed();
        EXPECT_EQ(adverts.placements.size(), k.offered ? 1u : 0u);
        EXPECT_EQ(hints->adTimerTutorialObject->activeSelf(), !k.offered);
        Frame();
        if (!k.offered) {
            // Searching backwards from position 0 only asks whether the text starts with these
            // words; the digits are left open.
            EXPECT_EQ(hints->adTimerAvailableText->text.rfind("Available in ", 0), 0u);
        }
        // Hidden by hand, because a following row may offer an advert and then expects the notice
        // to be inactive.
        hints->adTimerTutorialObject->SetActive(false);
        End();
    }
}

// The window is opened by the reward and not by the request, so an advert that never pays must not
// start the 20 hours.
TEST_F(HintPanelTest, AnUnfilledAdvertPaysNothing) {
    GameController& gc = Begin("ABC", 5);
    adverts.fill = false;
    hints->HintWithAdButtonPressed();
    EXPECT_EQ(Shown(), "___");
    EXPECT_FALSE(store->HasKey("rv_reset_time"));
    EXPECT_EQ(gc.numHints, 0);
}

TEST_F(HintPanelTest, FirstLevelHintMovesTheGuidedKeyToTheNextLetter) {
    GameController& gc = Begin("BIG", 1);
    SetWallet(0, 1);
    Frame();
    ASSERT_EQ(gc.gameState, GameState::Hint);
    EXPECT_TRUE(ColorsMatch(keyBackground("B").color, Constants::LETTER_GREEN));
    hints->HintButtonPressed();
    EXPECT_EQ(Shown(), "B__");
    EXPECT_FALSE(ColorsMatch(keyBackground("B").color, Constants::LETTER_GREEN));
    EXPECT_TRUE(ColorsMatch(keyBackground("I").color, Constants::LETTER_GREEN));
    EXPECT_FALSE(keyboard->FindKey("B")->interactable);
    Tap("I");
    EXPECT_EQ(Shown(), "BI_");
    Frame();
    EXPECT_TRUE(ColorsMatch(keyBackground("G").color, Constants::LETTER_GREEN));
}

// O is the last letter, so after the hint the guide has no next key and the green must leave the
// whole keyboard. Keys without a background image are skipped.
TEST_F(HintPanelTest, FirstLevelHintOnTheLastLetterCompletesTheLevel) {
    GameController& gc = Begin("GO", 1);
    SetWallet(0, 1);
    Frame();
    Tap("G");
    Frame();
    ASSERT_EQ(gc.gameState, GameState::Hint);
    hints->HintButtonPressed();
    EXPECT_EQ(Shown(), "GO");
    for (Button* key : keyboard->keys()) {
        if (Image* bg = key->object().GetComponent<Image>()) {
            EXPECT_FALSE(ColorsMatch(bg->color, Constants::LETTER_GREEN)) << key->object().name;
        }
    }
    Seconds(1.5);
    EXPECT_EQ(gc.gameState, GameState::LevelComplete);
}

// At level 5 the pulse goes to the first kind in stock, in the order normal, arrows, rocket, and
// to the advert button when there is none. At levels 4, 7 and 13 three normal hints do not win it:
// the advert, arrows and rocket buttons pulse instead, the last two without any stock.
TEST_F(HintPanelTest, IdlePulsePicksTheButtonThePlayerCanUse) {
    struct Case {
        int level, normal, arrows, rocket;
        const char* pulsed;
    } cases[] = {
        {5, 1, 1, 1, "hintButton"},        {5, 0, 1, 1, "arrowsHintButton"},
        {5, 0, 0, 1, "rocketHintButton"},  {5, 0, 0, 0, "hintWithAdButton"},
        {4, 3, 0, 0, "hintWithAdButton"},  {7, 3, 0, 0, "arrowsHintButton"},
        {13, 3, 0, 0, "rocketHintButton"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        Begin("WORD", k.level);
        SetWallet(0, k.normal, k.arrows, k.rocket);
        hints->PulseHintButton();
        // This falls inside a pulse, when the chosen button is more than a tenth larger than
        // normal. By 3.9 s all must be back at scale 1, so the next row also starts from rest.
        Seconds(0.6);
        for (Button* b : {hints->hintButton, hints->hintWithAdButton, hints->arrowsHintButton,
                          hints->rocketHintButton}) {
            const bool pulsed = b->object().name == k.pulsed;
            EXPECT_EQ(b->transform().localScale.x > 1.1f, pulsed) << b->object().name;
        }
        Seconds(3.3);
        for (Button* b : {hints->hintButton, hints->hintWithAdButton, hints->arrowsHintButton,
                          hints->rocketHintButton})
            EXPECT_NEAR(b->transform().localScale.x, 1.0f, 1e-4) << "three pulses, then rest";
        End();
    }
}

// The press puts the text at its starting height, y0, which is already 50 above the button. It is
// opaque after one frame, partly faded at about 0.8 s, and at about 1.1 s invisible and another 50
// higher.
TEST_F(HintPanelTest, UsageTextFloatsUpAndFadesInItsLastQuarterSecond) {
    Begin("WORDS", 3);
    SetWallet(100, 0);
    hints->HintButtonPressed();
    const float y0 = hints->usageAnimationText->transform().localPosition.y;
    Frame();
    EXPECT_FLOAT_EQ(hints->usageAnimationText->color.a, 1.0f);
    Seconds(0.8);
    EXPECT_GT(hints->usageAnimationText->color.a, 0.0f);
    EXPECT_LT(hints->usageAnimationText->color.a, 1.0f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(hints->usageAnimationText->color.a, 0.0f);
    EXPECT_NEAR(hints->usageAnimationText->transform().localPosition.y, y0 + 50, 0.01);
}

// 3725 is 1 h, 2 min and 5 s. Hours are neither wrapped at 24 nor cut to two digits, so 400 of
// them print in full, and a negative remainder reads as zero.
TEST_F(HintPanelTest, TimerTextHasAtLeastTwoDigitsPerField) {
    EXPECT_EQ(HintPanel::FormatAdTimer(3725), "Available in 01:02:05");
    EXPECT_EQ(HintPanel::FormatAdTimer(72000), "Available in 20:00:00");
    EXPECT_EQ(HintPanel::FormatAdTimer(59), "Available in 00:00:59");
    EXPECT_EQ(HintPanel::FormatAdTimer(400 * 3600), "Available in 400:00:00");
    EXPECT_EQ(HintPanel::FormatAdTimer(-4), "Available in 00:00:00");
}

// The popout is created at x 0 and the first frame parks it at 1000. Once asked for, it stands at
// 720 by 0.3 s, is still there at 2.9 s and is back at 1000 by 3.3 s. Its height of 140 must
// survive, as the slide is sideways only.
TEST_F(HintPanelTest, RewardPanelSlidesOutForThreeSecondsAndShowsTheStocks) {
    SceneObject& rewardObject = SceneObject::Create("hintReward", *root);
    auto& reward = rewardObject.AddComponent<HintRewardPanel>();
    SceneObject& popout = SceneObject::Create("normal", rewardObject);
    popout.transform.localPosition = {0, 140, 0};
    reward.normalHintPopoutPanel = &popout;
    reward.arrowsHintTotalText = &SceneObject::Create("arrows", rewardObject).AddComponent<Label>();
    store->SetInt("arrows_hints", 7);
    Frame();
    EXPECT_FLOAT_EQ(popout.transform.localPosition.x, 1000);
    EXPECT_EQ(reward.arrowsHintTotalText->text, "7");
    reward.PopOutNormalHintPanel();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(popout.transform.localPosition.x, 720);
    EXPECT_FLOAT_EQ(popout.transform.localPosition.y, 140);
    Seconds(2.6);
    EXPECT_FLOAT_EQ(popout.transform.localPosition.x, 720);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(popout.transform.localPosition.x, 1000);
}

}  // namespace
}  // namespace quorvel::answers
