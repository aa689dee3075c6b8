/*
 * Opens the settings dialog from the header of the running game and checks its button column, its
 * two switches, the banner and the services its buttons lead to. StartAt starts the game on a
 * given save and then puts recorders in place of the vibrator, the event sink and the banner;
 * OpenSettings taps the header and waits until the dialog is in. The tests tap from there and
 * compare the recorders, the save and the scene. Recorders collect over a whole test, so they are
 * cleared just before a step whose calls are to be counted exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/StoreKeys.h"
#include "engagement/SettingsPanel.h"
#include "monetisation/AdManager.h"
#include "platform/AudioDevice.h"
#include "platform/Settings.h"
#include "platform/Toggle.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/EventSink.h"
#include "platform/services/TestBillingService.h"
#include "platform/services/TestConsentDialog.h"
#include "presentation/AppHaptics.h"
#include "presentation/SceneRoot.h"
#include "screens/MainMenuPanel.h"
#include "tests/presentation/RecordingVibrator.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// The settings dialog in the whole game, opened from the header.
class SettingsPanelTest : public HudGame {
  protected:
    // The haptics flag is static and outlives the game, so a test that switches it off would leave
    // later tests without ticks.
    void TearDown() override {
        AppHaptics::hapticsEnabled = true;
        HudGame::TearDown();
    }
    SettingsPanel& settings() { return *app->scene().settings; }
    void StartAt(int level, std::vector<std::pair<std::string, int>> keys = {}) {
        keys.push_back({"level", level});
        Start(keys);
        // The recorders go in after Start, so what the game does while starting is not in them.
        // The banner has to wait in any case, as it is set on the started game's own panel.
        Platform::Get().vibrator = &vibrator;
        Platform::Get().events = &events;
        settings().bannerAdverts = &banner;
    }
    void OpenSettings() {
        Tap(*header().settingsButton);
        // Gives the opening animation time to finish; the buttons are at their final places when
        // the tests tap them.
        Seconds(0.8);
        ASSERT_TRUE(settings().onScreen());
    }
    // The cast is unchecked and holds only while the platform's audio device is the recording one.
    // The list is returned by reference so that tests can clear it.
    std::vector<std::string>& played() {
        return static_cast<RecordingAudioDevice*>(Platform::Get().audio)->played;
    }
    // The names come in column order, so comparing them checks the order of the buttons as well as
    // which ones are there.
    std::vector<std::string> ListedNames() {
        std::vector<std::string> names;
        for (Button* b : settings().listedButtons()) names.push_back(b->object().name);
        return names;
    }
    // Gives whole events, not just their names, because the tests look at fields such as the
    // result and the address.
    std::vector<nlohmann::json> Events(const std::string& service) {
        std::vector<nlohmann::json> out;
        for (const auto& e : events.events)
            if (e["service"] == service) out.push_back(e);
        return out;
    }

    RecordingVibrator vibrator;
    MemoryEventSink events;
};

TEST_F(SettingsPanelTest, TheHeaderOpensItAndItsColumnFollowsTheEntitlement) {
    struct Case {
        bool noAds;
        std::vector<std::string> buttons;
        float height;
    };
    // One button less makes the dialog 140 units shorter, the same as the step between two
    // buttons. With five buttons they stand at 140, 0, -140, -280 and -420; without
    // removeAdsButton there are four, and privacyButton moves up from -420 to -280.
    const std::vector<Case> cases = {
        {false,
         {"mainMenuButton", "levelSelectButton", "shareButton", "removeAdsButton", "privacyButton"},
         1380},
        {true, {"mainMenuButton", "levelSelectButton", "shareButton", "privacyButton"}, 1240},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.noAds);
        StartAt(12, {{StoreKeys::kNoAds, k.noAds ? 1 : 0}});
        OpenSettings();
        EXPECT_TRUE(c().navigator.standInRequests().empty()) << "no stand-in any more";
        EXPECT_EQ(ListedNames(), k.buttons);
        for (size_t i = 0; i < k.buttons.size(); ++i)
            EXPECT_EQ(settings().listedButtons()[i]->transform().anchoredPosition().y,
                      140.0f - 140.0f * static_cast<float>(i));
        EXPECT_EQ(settings().dialogBack->transform.size.y, k.height);
        // Says something only when adverts are off; without the entitlement it passes either way,
        // and the list of names above covers that case.
        EXPECT_FALSE(Shown(settings().removeAdsButton) && k.noAds);
        // Each listed button is within a finger's reach on the dialog.
        for (Button* b : settings().listedButtons())
            EXPECT_TRUE(CanvasView{}.Contains(EventSystem::TapPoint(b->transform())))
                << b->object().name;
    }
}

TEST_F(SettingsPanelTest, SwitchingSoundOffIsSilentAndHapticsOffStopsTheTicksBothOverARestart) {
    StartAt(12);
    OpenSettings();
    Toggle& sound = *settings().soundToggle;
    Toggle& haptics = *settings().hapticsToggle;
    EXPECT_EQ(sound.knobValue(), 1) << "a fresh install has both on";
    EXPECT_EQ(haptics.knobValue(), 1);

    // Opening the dialog was itself a tap, so its sound and tick are dropped before counting
    // starts.
    played().clear();
    vibrator.calls.clear();
    // The new value applies before the tap's own feedback: switching sound off is already silent,
    // and further down switching it on is already heard. Haptics follow the same order.
    Tap(sound);
    EXPECT_EQ(store().GetInt(StoreKeys::kSound), 0);
    EXPECT_TRUE(played().empty()) << "the switch that silences is silent";
    EXPECT_EQ(vibrator.calls.size(), 1u) << "its tap still ticks";
    Tap(haptics);
    EXPECT_EQ(store().GetInt(StoreKeys::kHaptic), 0);
    EXPECT_FALSE(AppHaptics::hapticsEnabled);
    EXPECT_EQ(vibrator.calls.size(), 1u) << "the switch that stops the ticks gives none";
    // The save changes with the tap, while the knob needs a moment to glide to its new side.
    Seconds(0.5);
    EXPECT_EQ(sound.knobValue(), 0);
    EXPECT_EQ(haptics.knobValue(), 0);

    // Nothing else sounds or ticks either.
    Tap(*settings().closeButton);
    Seconds(0.8);
    // With the close button this makes two more taps while both switches are off; the tick count
    // must stay at the one from the sound switch.
    Tap(*header().settingsButton);
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(vibrator.calls.size(), 1u);

    // Starts the game again on the same save. The vibrator has to be set anew, but it is the same
    // recorder, so its count goes on from 1.
    Relaunch();
    Platform::Get().vibrator = &vibrator;
    EXPECT_FALSE(AppHaptics::hapticsEnabled);
    OpenSettings();
    EXPECT_EQ(settings().soundToggle->knobValue(), 0) << "shown where it was left, no glide";
    EXPECT_EQ(settings().hapticsToggle->knobValue(), 0);
    played().clear();
    // Haptics come back first, while sound is still off, so this tap must bring the count to 2 and
    // play nothing.
    Tap(*settings().hapticsToggle);  // on again: this tap ticks
    EXPECT_EQ(vibrator.calls.size(), 2u);
    EXPECT_TRUE(played().empty());
    Tap(*settings().soundToggle);
    EXPECT_EQ(store().GetInt(StoreKeys::kSound), 1);
    EXPECT_EQ(played().size(), 1u) << "switching sound on plays the button sound";
}

TEST_F(SettingsPanelTest, ADamagedSwitchValueReadsOffAndOneTapTurnsItOn) {
    // Neither a larger nor a negative number counts as on, although both are non-zero. The tap
    // then writes a plain 1, which repairs the save.
    for (int damaged : {5, -3}) {
        SCOPED_TRACE(damaged);
        StartAt(12, {{StoreKeys::kSound, damaged}});
        OpenSettings();
        EXPECT_FALSE(settings().soundToggle->isOn());
        Tap(*settings().soundToggle);
        EXPECT_EQ(store().GetInt(StoreKeys::kSound), 1);
        EXPECT_TRUE(settings().soundToggle->isOn());
    }
}

TEST_F(SettingsPanelTest, MenuButtonsLeaveTheDialogAndTheBannerComesBackOnlyOutsideTheMainMenu) {
    StartAt(12);
    Tap(*app->scene().mainMenu->playButton);
    Seconds(1.5);
    ASSERT_EQ(c().gameState, GameState::Game);
    // Leaves out the banner calls made on the way into the level, so the next check can compare
    // the whole list.
    banner.calls.clear();
    OpenSettings();
    EXPECT_EQ(banner.calls, std::vector<std::string>{"hide banner"});
    Tap(*settings().closeButton);
    // Checked before the closing animation has run: the banner returns with the tap, not when the
    // dialog is gone.
    EXPECT_EQ(banner.calls.back(), "show banner") << "back in play";
    Seconds(0.8);
    EXPECT_FALSE(settings().object().activeSelf());
    EXPECT_EQ(c().gameState, GameState::Game);

    OpenSettings();
    Tap(*settings().levelSelectButton);
    // The game changes state at once, while the dialog is still on its way out; it is inactive
    // only after the wait.
    EXPECT_EQ(c().gameState, GameState::LevelSelect);
    Seconds(0.8);
    EXPECT_FALSE(settings().object().activeSelf());

    // This opening starts from level select. The whole list is compared after the tap, so a banner
    // shown again on the way to the menu would appear as a second entry.
    banner.calls.clear();
    OpenSettings();
    Tap(*settings().mainMenuButton);
    EXPECT_EQ(c().gameState, GameState::MainMenu);
    EXPECT_EQ(banner.calls, std::vector<std::string>{"hide banner"}) << "none over the menu";
    Seconds(0.8);
    EXPECT_FALSE(settings().object().activeSelf());

    // From the main menu itself main menu only closes the dialog.
    OpenSettings();
    Tap(*settings().mainMenuButton);
    Seconds(0.8);
    EXPECT_EQ(c().gameState, GameState::MainMenu);
    EXPECT_FALSE(settings().object().activeSelf());
}

TEST_F(SettingsPanelTest, ShareFromTheSettingsAndTheHeaderOpensTheShareSheet) {
    StartAt(12);
    // Held for the whole test, which works because the game is not started again; the header and
    // the settings both open this one sheet.
    DesktopShareSheet& sheet = *app->scene().shareSheet;
    ASSERT_TRUE(Shown(header().shareButton)) << "the menu's header shares";
    Tap(*header().shareButton);
    ASSERT_TRUE(sheet.sheetOpen());
    // Compared with the configured value, so changing the setting does not break the test.
    EXPECT_EQ(sheet.linkLabel->text, Settings::Get("storePageUrl"));
    Seconds(0.5);
    Tap(*sheet.cancelButton);
    EXPECT_FALSE(sheet.sheetOpen());

    OpenSettings();
    Tap(*settings().shareButton);
    ASSERT_TRUE(sheet.sheetOpen());
    Seconds(0.5);
    Tap(*sheet.copyButton);
    EXPECT_FALSE(sheet.sheetOpen());
    const auto shares = Events("share");
    ASSERT_FALSE(shares.empty());
    // Looks at the last event, since the share cancelled earlier in this test went through the
    // same service.
    EXPECT_EQ(shares.back()["result"], "completed");
    EXPECT_TRUE(settings().onScreen()) << "sharing leaves the dialog where it was";
}

TEST_F(SettingsPanelTest, PrivacyShowsTheConsentDialogOrOnFailureOpensThePolicy) {
    StartAt(12);
    TestConsentDialog& consent = *app->scene().consent;
    OpenSettings();
    Tap(*settings().privacyButton);
    ASSERT_TRUE(consent.dialogOpen());
    Seconds(0.5);
    Tap(*consent.denyButton);
    EXPECT_FALSE(consent.dialogOpen());
    EXPECT_TRUE(Events("browser").empty()) << "a flow that ends well opens nothing";

    // In this mode no dialog appears; the same tap sends the player to the policy page instead.
    // The single browser event also shows that the earlier, successful flow added none.
    consent.mode = TestConsentDialog::Mode::Error;
    Tap(*settings().privacyButton);
    EXPECT_FALSE(consent.dialogOpen());
    const auto opened = Events("browser");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], Settings::Get("privacyPolicyUrl"));
    EXPECT_EQ(opened[0]["opened"], false) << "a headless run opens no browser";
}

TEST_F(SettingsPanelTest, RemoveAdsBuysTheProductOrOpensTheOfferWhileItRunsAndBuyingDropsIt) {
    StartAt(12);
    OpenSettings();
    Tap(*settings().removeAdsButton);
    EXPECT_TRUE(c().navigator.standInRequests().empty());
    ASSERT_NE(app->scene().billing, nullptr);
    ASSERT_NE(app->scene().billing->sheet, nullptr);
    EXPECT_TRUE(Shown(app->scene().billing->sheet)) << "the test store asks to buy no adverts";
    // Nothing is tapped on the purchase sheet; two seconds are enough for it to answer and for the
    // adverts to go off.
    Seconds(2);
    EXPECT_TRUE(app->scene().adManager->AdsAreDisabled()) << "the sheet answered by itself";

    // The offer began 60 seconds before the test's clock, so it still has time left. This start
    // goes past StartAt, so the banner recorder is set by hand on the new panel.
    Start({{"level", 12}, {StoreKeys::kRemoveAdsOfferStart, static_cast<int>(kNow) - 60}});
    settings().bannerAdverts = &banner;
    ASSERT_GT(c().GetRemoveAdsLimitedOfferTimeRemaining(), 0);
    CloseOffers();
    OpenSettings();
    Tap(*settings().removeAdsButton);
    Seconds(0.8);
    // Looked up by its path in the scene, so renaming the canvas or the panel breaks this test.
    SceneObject* offer = SceneRoot::Get()->Find("Canvas/RemoveAdsLimitedOfferPanel");
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->activeInHierarchy());
    EXPECT_FALSE(settings().object().activeSelf()) << "out of the offer's way";
    Tap(*offer->Find("Card/closeButton"));

    // Bought while the game runs: the column closes up.
    app->scene().adManager->DisableAds();
    OpenSettings();
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"mainMenuButton", "levelSelectButton",
                                                       "shareButton", "privacyButton"}));
    EXPECT_EQ(settings().dialogBack->transform.size.y, 1240);
    EXPECT_FALSE(Shown(settings().removeAdsButton));
}

TEST_F(SettingsPanelTest, OnATabletTheDialogIsSmallerAndStillFits) {
    // The window size is set before the start, so the game comes up in the tablet's 3 to 4 shape.
    windowWidth = 768;
    windowHeight = 1024;
    StartAt(12);
    OpenSettings();
    const Transform& back = settings().dialogBack->transform;
    EXPECT_FLOAT_EQ(back.localScale.x, SettingsPanel::kTabletScale);
    for (Button* b : settings().listedButtons())
        EXPECT_TRUE(CanvasView{}.Contains(EventSystem::TapPoint(b->transform())))
            << b->object().name;
    // The close button is not in the column's list, so the loop above does not cover it.
    EXPECT_TRUE(CanvasView{}.Contains(EventSystem::TapPoint(settings().closeButton->transform())));
}

}  // namespace
}  // namespace quorvel
