/*
 * Taps faster and less orderly than a player would, and checks that the privacy notice and the
 * debug panel keep their state right. Each test draws its taps from a generator seeded by the test
 * parameter, so a failing seed can be run again. VisibleButtons supplies the candidates, and
 * TapAllAtOnce presses several, or one twice, in a single frame. The notice is judged by its final
 * state and its event counts, the debug panel after every action.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/StoreKeys.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "play/Navigator.h"
#include "presentation/SceneRoot.h"
#include "screens/DebugPanel.h"
#include "screens/PrivacyPolicyUpdateUI.h"
#include "tests/screens/StartupGame.h"

namespace quorvel {
namespace {

// Taps faster than the dialogs' animations: every press in one frame, double taps, and random
// buttons of whatever is up.
class StartupHammerTest : public StartupGame, public testing::WithParamInterface<unsigned> {
  protected:
    // A button counts when it is active and its tap point lies on the canvas. One covered by
    // another panel is still listed, so some random taps may land on what is above it.
    std::vector<Button*> VisibleButtons() {
        std::vector<Button*> out;
        for (Button* b : SceneRoot::Get()->GetComponentsInChildren<Button>(false))
            if (b->object().activeInHierarchy() &&
                CanvasView{}.Contains(EventSystem::TapPoint(b->transform())))
                out.push_back(b);
        return out;
    }
    // Several fingers' presses and releases delivered in the same frame.
    void TapAllAtOnce(const std::vector<Button*>& buttons) {
        std::vector<InputEvent> down, up;
        // Every press gets its own finger number, so naming a button twice means two fingers on
        // it. All presses arrive in one frame and all releases in the next.
        int finger = 1;
        for (Button* b : buttons) {
            InputEvent e;
            e.kind = InputEvent::Kind::PointerDown;
            e.pointerId = finger++;
            e.inCanvasUnits = true;
            e.position = EventSystem::TapPoint(b->transform());
            down.push_back(e);
            e.kind = InputEvent::Kind::PointerUp;
            up.push_back(e);
        }
        Frame(down);
        Frame(up);
    }
    // Starts at the object itself, so a panel counts as inside itself.
    static bool Inside(const SceneObject& o, const SceneObject& panel) {
        for (const SceneObject* p = &o; p; p = p->parent())
            if (p == &panel) return true;
        return false;
    }
    int Count(const std::string& service, const std::string& event) const {
        int n = 0;
        for (const std::string& e : Events(service)) n += e == event;
        return n;
    }
};

TEST_P(StartupHammerTest, ThePrivacyNoticeIsAcknowledgedOnceHoweverItIsTapped) {
    std::mt19937 rng(GetParam());
    StartOldPlayer({{"privacyPolicy", Notice()}});
    // Early enough that the notice is up but still popping in when the first taps arrive.
    Seconds(0.35);
    ASSERT_TRUE(NoticeShown());
    PrivacyPolicyUpdateUI& ui = *notice().dialog();
    // While it pops in, both buttons at once and again, then anything on screen.
    for (int i = 0; i < 3; ++i)
        TapAllAtOnce({ui._viewPolicyButton, ui._okayButton, ui._okayButton});
    for (int action = 0; action < 60; ++action) {
        // Gathered again for each action, because the tap before may have removed the dialog and
        // its buttons.
        std::vector<Button*> buttons = VisibleButtons();
        if (buttons.empty()) break;
        Tap(*buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng)]);
        // About one action in four is followed by a pause; the others come while animations are
        // still running.
        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) Seconds(0.2);
    }
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(Count("privacy-notice", "Acknowledged"), 1);
    EXPECT_EQ(Count("privacy-notice", "Shown"), 1);
    EXPECT_EQ(store().GetInt("qz_PrivacyPolicyViewed_n1"), 1);
    // The three opening rounds press the policy button once each, which gives the limit of three.
    EXPECT_LE(browser.opened.size(), 3u) << "the policy opens only for taps on its button";
}

TEST_P(StartupHammerTest, TheDebugPanelKeepsTheSaveAndItsSwitchesInStep) {
    std::mt19937 rng(GetParam());
    Start({{"level", 3}, {"coins", 100}});
    Seconds(2);
    DebugPanel& debug = *SceneRoot::Get()->GetComponentInChildren<DebugPanel>(true);
    // The level number must stay from 1 to one below this count; with 50 entries, 49 would be the
    // highest allowed.
    const int levels = static_cast<int>(c().curLevelSet->levelObjects.size());
    for (int action = 0; action < 300; ++action) {
        // A random tap may have closed the panel, so it is opened again before the next pick.
        if (!Shown(&debug)) c().navigator.Open(ScreenId::DebugTools);
        std::vector<Button*> buttons;
        for (Button* b : VisibleButtons())
            if (Inside(b->object(), debug.object())) buttons.push_back(b);
        ASSERT_FALSE(buttons.empty());
        const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
        Button* b = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng)];
        // Picks 0 and 1 press the button with two fingers at once, about one action in five; pick
        // 9 adds a pause after a single tap.
        if (pick < 2) {
            TapAllAtOnce({b, b});
        } else {
            Tap(*b);
        }
        if (pick == 9) Seconds(0.5);
        // Checked after every action, so the message names the first one that let the save and the
        // game drift apart.
        ASSERT_EQ(store().GetInt(StoreKeys::kCoins), c().numCoins) << "action " << action;
        ASSERT_GE(c().curLevelSet->levelNum, 1);
        ASSERT_LT(c().curLevelSet->levelNum, levels);
        ASSERT_EQ(Shown(debug.hideUIPanel), debug.disableUIToggle.isOn);
    }
}

// Both tests run once for each seed, which makes six runs.
INSTANTIATE_TEST_SUITE_P(Seeds, StartupHammerTest, testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace quorvel
