/*
 * Exercises the desktop share sheet, store review form, address opener, consent dialog and social
 * services, and the command-line options that choose their outcomes. The fixtures point the global
 * Platform at a memory sink and a fixed clock, then build a small dialog whose buttons are pressed
 * by calling onClick directly, not through pointer events. The tests compare what the caller's
 * callback received, whether the dialog is up and what the sink recorded. After a dialog opens,
 * PastTheTapGuard has to run before a press counts. The option test needs no scene: it builds an
 * argv and looks at the parsed Options.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/DesktopStoreReview.h"
#include "platform/services/DesktopUrlOpener.h"
#include "platform/services/EventSink.h"
#include "platform/services/SocialServices.h"
#include "platform/services/TestConsentDialog.h"
#include "tests/platform/PointerScene.h"

namespace quorvel {
namespace {

using nlohmann::json;

// The desktop forms of the phone's services, each on a small scene of its own dialog, with the
// events they record.
class DesktopServicesTest : public ::testing::Test {
  protected:
    // The copy is taken before the pointers are replaced, so TearDown can put back what was there.
    // Derived fixtures call this first, so their components are created with the sink and clock
    // already in place.
    void SetUp() override {
        saved_ = Platform::Get();
        Platform::Get().events = &sink;
        Platform::Get().clock = &clock_;
    }
    // Restores the whole struct in one assignment. The sink and the clock are members of the
    // fixture, so the global must stop pointing at them before the fixture is destroyed.
    void TearDown() override { Platform::Get() = saved_; }

    // Makes a dialog the size of the 1080 x 1920 canvas under the scene's root. The caller still
    // has to hand it to the component that shows and hides it.
    SceneObject& Dialog(const std::string& name) {
        SceneObject& o = SceneObject::Create(name, *scene.root);
        o.transform.size = {1080, 1920};
        return o;
    }
    // The Image is more than decoration: the review test reads its color to see which stars are
    // lit.
    Button* MakeButton(SceneObject& parent, const std::string& name) {
        SceneObject& o = SceneObject::Create(name, parent);
        o.AddComponent<Image>();
        return &o.AddComponent<Button>();
    }
    // The events of one service, each as its event name and without its time.
    std::vector<json> Events(const std::string& service) const {
        std::vector<json> out;
        // Each event is copied, so the erasures below leave the sink's own record whole and a test
        // can call Events again after further steps.
        for (json e : sink.events)
            if (e["service"] == service) {
                // With the time and the service name gone, a test can compare a whole event with
                // ==, which also catches a field that should not be there.
                e.erase("t");
                e.erase("service");
                out.push_back(e);
            }
        return out;
    }
    // Dialogs ignore taps for a moment after they open, and 30 frames outlast that. The guard
    // starts anew at each opening, so a test calls this again after reopening a dialog.
    void PastTheTapGuard() { scene.Frames(30); }

    PointerScene scene;
    MemoryEventSink sink;

  private:
    Platform saved_;
    FixedClock clock_{1700000000.0};
};

// Wires a share sheet by hand and collects what it reports: the results and targets given to the
// callback, and the texts sent to the clipboard.
struct ShareSheetTest : DesktopServicesTest {
    void SetUp() override {
        DesktopServicesTest::SetUp();
        SceneObject& sheet = Dialog("ShareSheet");
        share = &scene.root->AddComponent<DesktopShareSheet>();
        share->sheet = &sheet;
        share->textLabel = &SceneObject::Create("text", sheet).AddComponent<Label>();
        share->linkLabel = &SceneObject::Create("link", sheet).AddComponent<Label>();
        share->copyButton = MakeButton(sheet, "copyButton");
        share->cancelButton = MakeButton(sheet, "cancelButton");
        // Copying goes through this function, so the test sees the exact text and the machine's
        // real clipboard is left alone.
        share->clipboard = [this](const std::string& text) { clipboard.push_back(text); };
        // Runs after the fields are set, so that whatever the components do in their first frame
        // finds them filled in.
        scene.Frame();
    }
    // Shares the same subject, text and link each time. One callback adds one entry to both
    // results and targets, so their sizes count the shares that have ended.
    void Share() {
        share->Share({"Quorvel", "Play it!", "https://example.test/q"},
                     [this](ShareSheet::Result r, const std::string& target) {
                         results.push_back(r);
                         targets.push_back(target);
                     });
    }
    DesktopShareSheet* share = nullptr;
    std::vector<std::string> clipboard;
    std::vector<ShareSheet::Result> results;
    std::vector<std::string> targets;
};

TEST_F(ShareSheetTest, AFixedAnswerEndsEveryShareAtOnceWithoutTheSheet) {
    using R = ShareSheet::Result;
    // Goes through the results a share can be fixed to. The same component serves each round, so a
    // fixed answer must leave nothing behind that would upset the next one.
    for (R answer : {R::Completed, R::NotCompleted, R::Undetermined}) {
        SCOPED_TRACE(ShareSheet::ResultName(answer));
        // Results and events start empty in each round; otherwise the exact counts below would
        // include the rounds before.
        results.clear();
        sink.events.clear();
        share->answer = answer;
        Share();
        // No frame runs between Share and this check, so the callback must have been called before
        // Share returned.
        EXPECT_EQ(results, std::vector<R>{answer});
        EXPECT_FALSE(share->sheet->activeSelf());
        EXPECT_TRUE(clipboard.empty());
        const auto events = Events("share");
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], json({{"event", "opened"},
                                   {"subject", "Quorvel"},
                                   {"text", "Play it!"},
                                   {"link", "https://example.test/q"}}));
        EXPECT_EQ(events[1]["event"], "finished");
        EXPECT_EQ(events[1]["result"], ShareSheet::ResultName(answer));
    }
}

TEST_F(ShareSheetTest, CopyLinkPutsTextAndLinkOnTheClipboardAndCompletesTheShare) {
    Share();
    ASSERT_TRUE(share->sheet->activeSelf());
    EXPECT_EQ(share->textLabel->text, "Play it!");
    EXPECT_EQ(share->linkLabel->text, "https://example.test/q");
    // The second tap of the double tap that opened it does not share.
    share->copyButton->onClick();
    EXPECT_TRUE(results.empty());
    PastTheTapGuard();
    share->copyButton->onClick();
    share->copyButton->onClick();  // gone already: once
    // Three presses, one result: the first falls within the guard, the second completes the share
    // and the third finds it already over.
    EXPECT_EQ(results, std::vector<ShareSheet::Result>{ShareSheet::Result::Completed});
    EXPECT_EQ(targets, std::vector<std::string>{"clipboard"});
    // Text and link are joined by a single space into one clipboard entry.
    EXPECT_EQ(clipboard, std::vector<std::string>{"Play it! https://example.test/q"});
    EXPECT_FALSE(share->sheet->activeSelf());
}

// Results pile up over the whole test: cancelling adds the first, the share that is replaced adds
// the second, and copying from the sheet that remains adds the third.
TEST_F(ShareSheetTest, CancelAndASecondShareEndUnshared) {
    Share();
    PastTheTapGuard();
    share->cancelButton->onClick();
    EXPECT_EQ(results, std::vector<ShareSheet::Result>{ShareSheet::Result::NotCompleted});
    EXPECT_FALSE(share->sheet->activeSelf());

    // Asked again while the sheet is up: the first ends unshared, the second is on the sheet.
    Share();
    Share();
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(results.back(), ShareSheet::Result::NotCompleted);
    EXPECT_TRUE(share->sheet->activeSelf());
    // The second Share showed the sheet afresh, so the guard is waited out again before the press.
    PastTheTapGuard();
    share->copyButton->onClick();
    EXPECT_EQ(results.back(), ShareSheet::Result::Completed);
    EXPECT_EQ(results.size(), 3u);
    // Of the three shares just one was copied; a cancelled or replaced share must leave the
    // clipboard untouched.
    EXPECT_TRUE(clipboard.size() == 1);
}

// Wires a review form with five stars and keeps two separate answers: whether a request gave a
// flow, and how many launched flows have ended.
struct StoreReviewTest : DesktopServicesTest {
    void SetUp() override {
        DesktopServicesTest::SetUp();
        SceneObject& dialog = Dialog("ReviewDialog");
        review = &scene.root->AddComponent<DesktopStoreReview>();
        review->dialog = &dialog;
        // The index is one less than the rating: starButtons[3] is the fourth star and stands for
        // four stars.
        for (int i = 0; i < 5; ++i)
            review->starButtons[i] = MakeButton(dialog, "starButton" + std::to_string(i + 1));
        review->submitButton = MakeButton(dialog, "submitButton");
        review->notNowButton = MakeButton(dialog, "notNowButton");
        scene.Frame();
    }
    // A request, launched when it gives a flow, as the game's review manager does.
    void RequestAndLaunch() {
        // The info needed for the launch arrives in this callback, so the launch is made inside
        // it. When the request fails there is no info, nothing is launched and flowsEnded stays as
        // it was.
        review->RequestReviewFlow([this](const std::optional<StoreReview::ReviewInfo>& info) {
            gotFlow = info.has_value();
            if (info) review->LaunchReviewFlow(*info, [this] { ++flowsEnded; });
        });
    }
    DesktopStoreReview* review = nullptr;
    // Has three states: empty until the callback runs, then false for no flow or true for a flow.
    std::optional<bool> gotFlow;
    int flowsEnded = 0;
};

TEST_F(StoreReviewTest, AFailedRequestGivesNoFlowAndShowsNothing) {
    review->mode = DesktopStoreReview::Mode::Fail;
    RequestAndLaunch();
    // An empty optional does not equal false, so this also fails if the callback was never called.
    EXPECT_EQ(gotFlow, false);
    EXPECT_FALSE(review->dialog->activeSelf());
    const auto events = Events("review");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "requested");
    EXPECT_EQ(events[1]["event"], "requestFailed");
}

// Runs two forms on one component, the first submitted and the second put off, to check both
// endings and that the first rating does not carry over.
TEST_F(StoreReviewTest, TheFormRecordsTheStarsSubmittedOrThatItWasPutOff) {
    RequestAndLaunch();
    EXPECT_EQ(gotFlow, true);
    ASSERT_TRUE(review->dialog->activeSelf());
    PastTheTapGuard();
    review->submitButton->onClick();  // no star yet: nothing to submit
    EXPECT_TRUE(review->dialogOpen());
    // Choosing five and then four must lower the rating: the fifth star goes dark again, the
    // fourth stays lit, and the event below records 4.
    review->starButtons[4]->onClick();
    review->starButtons[3]->onClick();  // changed its mind: four
    EXPECT_TRUE(ColorsMatch(review->starButtons[3]->object().GetComponent<Image>()->color,
                            review->starOnColor));
    EXPECT_TRUE(ColorsMatch(review->starButtons[4]->object().GetComponent<Image>()->color,
                            review->starOffColor));
    review->submitButton->onClick();
    // The earlier press without a star must not have ended the flow, or this count would be 2.
    EXPECT_EQ(flowsEnded, 1);
    EXPECT_FALSE(review->dialog->activeSelf());
    EXPECT_EQ(Events("review").back(), json({{"event", "submitted"}, {"stars", 4}}));

    RequestAndLaunch();
    EXPECT_EQ(review->chosenStars(), 0) << "each form starts unrated";
    PastTheTapGuard();
    review->notNowButton->onClick();
    EXPECT_EQ(flowsEnded, 2);
    EXPECT_EQ(Events("review").back(), json({{"event", "dismissed"}}));
}

// Each launch must be told that it ended, or its caller would wait forever. One end is counted
// while the form is still up, the other once the form is put off.
TEST_F(StoreReviewTest, ASecondLaunchWhileTheFormIsUpEndsAtOnce) {
    RequestAndLaunch();
    RequestAndLaunch();
    EXPECT_EQ(flowsEnded, 1);
    EXPECT_TRUE(review->dialogOpen());
    PastTheTapGuard();
    review->notNowButton->onClick();
    EXPECT_EQ(flowsEnded, 2);
}

TEST_F(DesktopServicesTest, AddressesAreRecordedAndOpenedOnlyWithABrowser) {
    DesktopUrlOpener opener;
    // No launch function is set yet, so the address is recorded with opened false and nothing is
    // started.
    opener.Open("https://example.test/privacy");
    std::vector<std::string> launched;
    // The return value says whether the browser took the address and becomes the event's opened
    // field. Addresses containing "broken" play the failing browser.
    opener.launch = [&launched](const std::string& url) {
        launched.push_back(url);
        return url.find("broken") == std::string::npos;
    };
    opener.Open("https://example.test/store");
    opener.Open("https://broken.test/");
    EXPECT_EQ(launched,
              (std::vector<std::string>{"https://example.test/store", "https://broken.test/"}));
    const auto events = Events("browser");
    // Three calls give three events although two reached launch: recording does not depend on the
    // browser.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(
        events[0],
        json({{"event", "open"}, {"url", "https://example.test/privacy"}, {"opened", false}}));
    EXPECT_EQ(events[1]["opened"], true);
    EXPECT_EQ(events[2]["opened"], false);
}

// Wires the consent dialog with its two buttons and collects how each flow ended.
struct ConsentTest : DesktopServicesTest {
    void SetUp() override {
        DesktopServicesTest::SetUp();
        SceneObject& dialog = Dialog("ConsentDialog");
        consent = &scene.root->AddComponent<TestConsentDialog>();
        consent->dialog = &dialog;
        consent->allowButton = MakeButton(dialog, "allowButton");
        consent->denyButton = MakeButton(dialog, "denyButton");
        scene.Frame();
    }
    void Show() {
        consent->ShowConsentFlowForExistingUser(
            [this](const std::optional<ConsentFlow::Error>& e) { ends.push_back(e); });
    }
    TestConsentDialog* consent = nullptr;
    // One entry per ended flow. An empty optional means it ended without an error, which differs
    // from an empty vector, where no flow has ended yet.
    std::vector<std::optional<ConsentFlow::Error>> ends;
};

TEST_F(ConsentTest, EitherChoiceEndsTheFlowWithoutAnError) {
    // The second round reopens the dialog that the first one closed, so this also covers showing
    // it twice.
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow);
        ends.clear();
        Show();
        ASSERT_TRUE(consent->dialog->activeSelf());
        (allow ? consent->allowButton : consent->denyButton)->onClick();
        EXPECT_TRUE(ends.empty()) << "taps ignored for a moment after it opens";
        PastTheTapGuard();
        (allow ? consent->allowButton : consent->denyButton)->onClick();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_FALSE(ends[0].has_value());
        EXPECT_FALSE(consent->dialog->activeSelf());
        // The last event is compared, since the sink is not cleared between rounds and still holds
        // those of the first.
        EXPECT_EQ(Events("consent").back(),
                  json({{"event", "finished"}, {"choice", allow ? "allow" : "deny"}}));
    }
}

// The error must reach the callback before ShowConsentFlowForExistingUser returns, as no frame
// runs in between.
TEST_F(ConsentTest, AFailingFlowEndsAtOnceWithItsErrorAndShowsNothing) {
    consent->mode = TestConsentDialog::Mode::Error;
    Show();
    ASSERT_EQ(ends.size(), 1u);
    ASSERT_TRUE(ends[0].has_value());
    EXPECT_EQ(ends[0]->code, TestConsentDialog::kErrorCode);
    EXPECT_FALSE(consent->dialog->activeSelf());
    EXPECT_EQ(Events("consent").back()["event"], "failed");
}

// Logging in leaves the player signed out, and the score appears in the event as given. The exact
// lists also show that each call records one event and no more.
TEST_F(DesktopServicesTest, SocialLoginAndLeaderboardOnlyRecordThatTheyWereAsked) {
    SceneObject& o = SceneObject::Create("social", *scene.root);
    InertSocialLogin& login = o.AddComponent<InertSocialLogin>();
    InertLeaderboard& board = o.AddComponent<InertLeaderboard>();
    login.Login();
    EXPECT_FALSE(login.IsLoggedIn());
    board.SubmitScore(1650);
    EXPECT_EQ(Events("social"), std::vector<json>{json({{"event", "login"}, {"signedIn", false}})});
    EXPECT_EQ(Events("leaderboard"),
              std::vector<json>{json({{"event", "submitScore"}, {"score", 1650}})});
}

// Each outside service's option takes its values and refuses any other, naming itself.
TEST(DesktopServiceOptions, EachValueIsTakenAndAnyOtherRefused) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        // Text the error message must contain. It is looked at for refused arguments, so accepted
        // ones leave it empty.
        std::string inError;
    };
    // Values are given both as one argument, "--share=complete", and as two, "--share" then
    // "cancel". The refused ones are unknown values, a missing value, and "OK" in capitals, since
    // values are case-sensitive.
    const std::vector<Case> cases = {
        {{"--share=complete"}, true, ""},       {{"--share", "cancel"}, true, ""},
        {{"--share=undetermined"}, true, ""},   {{"--share=yes"}, false, "--share"},
        {{"--share"}, false, "--share"},        {{"--review=ok"}, true, ""},
        {{"--review=fail"}, true, ""},          {{"--review=maybe"}, false, "--review"},
        {{"--consent=ok"}, true, ""},           {{"--consent", "error"}, true, ""},
        {{"--consent=OK"}, false, "--consent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {"quorvel"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must not grow or change until
        // Parse has returned.
        for (std::string& a : args) argv.push_back(a.data());
        Options o;
        std::string error;
        EXPECT_EQ(Options::Parse(static_cast<int>(argv.size()), argv.data(), o, error), c.ok);
        if (!c.ok) {
            EXPECT_NE(error.find(c.inError), std::string::npos) << error;
        }
    }
    // Returns the options alone, for checking which value each argument sets; whether arguments
    // are accepted is covered by the cases above.
    auto parse = [](std::vector<std::string> args) {
        args.insert(args.begin(), "quorvel");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        Options o;
        std::string error;
        Options::Parse(static_cast<int>(argv.size()), argv.data(), o, error);
        return o;
    };
    // With no arguments, share holds no value, which differs from any fixed result, while review
    // and consent start in their Ok modes.
    Options none = parse({});
    EXPECT_FALSE(none.share.has_value()) << "by default the sheet asks";
    EXPECT_EQ(none.review, DesktopStoreReview::Mode::Ok);
    EXPECT_EQ(none.consent, TestConsentDialog::Mode::Ok);
    EXPECT_EQ(parse({"--share=cancel"}).share, ShareSheet::Result::NotCompleted);
    EXPECT_EQ(parse({"--review=fail"}).review, DesktopStoreReview::Mode::Fail);
    EXPECT_EQ(parse({"--consent=error"}).consent, TestConsentDialog::Mode::Error);
}

}  // namespace
}  // namespace quorvel
