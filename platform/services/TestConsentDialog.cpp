/*
 * Runs one consent flow at a time, with the stored callback `done_` doubling as the mark that a
 * flow is open. A request either ends at once through its own callback or shows the dialog and
 * parks the callback until a button press reaches Finish. Update must run in between, since
 * presses count only after enough time has built up.
 */
#include "platform/services/TestConsentDialog.h"

#include <utility>

#include "platform/Button.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

namespace {

void Record(const char* event, nlohmann::json fields = nlohmann::json::object()) {
    fields["service"] = "consent";
    fields["event"] = event;
    RecordServiceEvent(std::move(fields));
}

}  // namespace

std::optional<TestConsentDialog::Mode> TestConsentDialog::ParseMode(std::string_view text) {
    if (text == "ok") return Mode::Ok;
    if (text == "error") return Mode::Error;
    return std::nullopt;
}

const char* TestConsentDialog::ModeName(Mode mode) {
    return mode == Mode::Error ? "error" : "ok";
}

void TestConsentDialog::Start() {
    // A repeated Start must not add the click handlers a second time.
    if (!bound_) {
        bound_ = true;
        if (allowButton) allowButton->onClick.Add([this] { AllowButtonPressed(); });
        if (denyButton) denyButton->onClick.Add([this] { DenyButtonPressed(); });
    }
    // A flow requested before Start already has its dialog up, so it is left showing.
    if (dialog && !done_) dialog->SetActive(false);
}

void TestConsentDialog::Update() {
    if (done_) elapsed_ += Time::unscaledDeltaTime;
}

void TestConsentDialog::ShowConsentFlowForExistingUser(Done done) {
    // An empty callback becomes a no-op: stored empty, `done_` would read as no open flow, and the
    // calls below need a target.
    if (!done) done = [](const std::optional<Error>&) {};
    if (done_) {
        // The dialog is already up; this request ends as the service ends a second one.
        Record("failed", {{"message", "A consent flow is already showing"}, {"code", "Busy"}});
        done(Error{"A consent flow is already showing", "Busy"});
        return;
    }
    if (mode == Mode::Error) {
        Record("failed", {{"message", kErrorMessage}, {"code", kErrorCode}});
        done(Error{kErrorMessage, kErrorCode});
        return;
    }
    Record("shown");
    done_ = std::move(done);
    elapsed_ = 0;
    if (dialog) dialog->SetActive(true);
}

void TestConsentDialog::AllowButtonPressed() {
    // With a guard of 0.3, a press at 0.2 seconds is dropped and the dialog stays open.
    if (done_ && elapsed_ >= kButtonTapGuard) Finish(true);
}

void TestConsentDialog::DenyButtonPressed() {
    if (done_ && elapsed_ >= kButtonTapGuard) Finish(false);
}

void TestConsentDialog::Finish(bool allowed) {
    // The member is emptied before the callback runs, so the callback can request a new flow
    // without getting "Busy".
    Done done = std::move(done_);
    done_ = nullptr;
    if (dialog) dialog->SetActive(false);
    Record("finished", {{"choice", allowed ? "allow" : "deny"}});
    done(std::nullopt);
}

}  // namespace quorvel
