#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "monetisation/AdManager.h"
#include "platform/Button.h"
#include "platform/SceneObject.h"
#include "platform/services/TestAdvertService.h"
#include "play/HintPanel.h"
#include "play/InputPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// Full-screen adverts over the whole game: what lies beneath takes no key and no tap.
class CoverInputTest : public HudGame {
  protected:
    void TypeAnswer() {
        for (const std::string& letter : input().correctLetters) Key(letter);
    }
    // '_' for an empty slot, 't' typed, 'c' confirmed.
    std::string States() {
        std::string s;
        for (const auto& slot : input().DescribeLetterSlots())
            s += slot.state == "empty" ? '_' : slot.state == "typed" ? 't' : 'c';
        return s;
    }
    bool AdvertUp() {
        SceneObject* o = app->scene().canvas->Find("Adverts/TestAdvert");
        return o && o->activeInHierarchy();
    }
    Button& AdvertButton(const char* name) {
        return *app->scene()
                    .canvas->Find(std::string("Adverts/TestAdvert/") + name)
                    ->GetComponent<Button>();
    }
    InputPanel& input() { return *app->scene().inputPanel; }
    // Level 8 solved and left with NO THANKS: level 9 opens under an interstitial.
    void OpenLevelNineUnderAnInterstitial() {
        Start({{"level", 8}});
        Seconds(1.5);
        CloseOffers();
        SolveAndShowPanel();
        Seconds(5);
        Tap(*panel().noThanksButton);
        for (int i = 0; i < 600 && !AdvertUp(); ++i) Frame();
        ASSERT_TRUE(AdvertUp());
        ASSERT_EQ(c().curLevelSet->levelNum, 9);
    }
};

TEST_F(CoverInputTest, PhysicalKeysAndTapsDoNotReachTheLevelUnderAnInterstitial) {
    OpenLevelNineUnderAnInterstitial();
    const std::string empty(input().correctLetters.size(), '_');
    ASSERT_EQ(States(), empty);

    TypeAnswer();
    EXPECT_EQ(States(), empty) << "typed through the advert";
    EXPECT_EQ(c().gameState, GameState::Game);
    Key("Backspace");
    for (Button* b : {app->scene().hints->hintButton, header().homeButton}) Tap(*b);
    EXPECT_EQ(c().gameState, GameState::Game);
    EXPECT_EQ(States(), empty) << "a tap reached the hints under the advert";

    // Once it is closed the same keys play the level.
    for (int i = 0; i < 600 && AdvertUp(); ++i) Frame();
    ASSERT_FALSE(AdvertUp());
    Seconds(1);
    Key("Q");
    EXPECT_NE(States(), empty);
    Key("Backspace");
    TypeAnswer();
    EXPECT_EQ(c().gameState, GameState::LevelComplete);
}

// A double tap on CLAIM: the first opens the rewarded advert, the second lands on the advert
// where CLAIM was and must not skip it.
TEST_F(CoverInputTest, DoubleTapOnClaimDoesNotSkipTheRewardedAdvert) {
    Start({{"level", 2}, {"coins", 100}});
    panel().adManager = app->scene().adManager;  // the real adverts, not the fake
    Seconds(1.5);
    SolveAndShowPanel();
    Seconds(5);
    const int levelCoins = c().levelCoinAmount;
    Tap(*panel().claimButton);
    ASSERT_TRUE(AdvertUp());
    Tap(*panel().claimButton);
    Frame();
    EXPECT_TRUE(AdvertUp()) << "the second tap skipped the advert";

    for (int i = 0; i < 1200 && AdvertUp(); ++i) Frame();
    Seconds(4);
    EXPECT_GT(c().numCoins, 100 + levelCoins) << "the claim's reward was lost";
    EXPECT_EQ(store().GetInt("coins"), c().numCoins);
}

// How far a point lies from an object's rectangle (0 inside it), in canvas units.
float DistanceToRect(const Transform& t, Vec2 p) {
    const Vec2 lo = t.LocalToWorld({-t.pivot.x * t.size.x, -t.pivot.y * t.size.y});
    const Vec2 hi = t.LocalToWorld({(1 - t.pivot.x) * t.size.x, (1 - t.pivot.y) * t.size.y});
    const float dx = std::max({std::min(lo.x, hi.x) - p.x, 0.0f, p.x - std::max(lo.x, hi.x)});
    const float dy = std::max({std::min(lo.y, hi.y) - p.y, 0.0f, p.y - std::max(lo.y, hi.y)});
    return std::sqrt(dx * dx + dy * dy);
}

// Skip and close sit well away from every button that opens an advert, so that a second tap of
// a double tap, or a tap a little off, cannot land on them.
TEST_F(CoverInputTest, SkipAndCloseSitAwayFromTheButtonsThatOpenAdverts) {
    Start({{"level", 2}});
    Seconds(1.5);
    SolveAndShowPanel();
    Seconds(5);  // every screen in place: the level under the level complete screen
    const Button* openers[] = {panel().claimButton, panel().giftCollectButton,
                               panel().giftRewardButton, app->scene().hints->hintWithAdButton};
    for (const char* name : {"skipButton", "closeButton"}) {
        const Transform& cover = AdvertButton(name).transform();
        for (const Button* opener : openers) {
            ASSERT_NE(opener, nullptr);
            ASSERT_TRUE(CanvasView{}.Contains(opener->transform().Centre()))
                << opener->object().name;
            EXPECT_GE(DistanceToRect(cover, opener->transform().Centre()), 200)
                << opener->object().name << " is next to " << name;
        }
    }
}

}  // namespace
}  // namespace quorvel
