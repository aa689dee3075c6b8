/*
 * Shows a star rating form and reports how it ended through recorded events. A request either
 * yields a ReviewInfo or, in Fail mode, nothing; a launch then opens the dialog and keeps the
 * caller's callback in done_. That callback doubles as the sign that the form is open, so the
 * buttons and the clock do nothing while it is empty. Submit and Not now both close through
 * Finish, and the callback is not told which was pressed.
 */
#include "platform/services/DesktopStoreReview.h"

#include <utility>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

namespace {

void Record(const char* event, nlohmann::json fields = nlohmann::json::object()) {
    fields["service"] = "review";
    fields["event"] = event;
    RecordServiceEvent(std::move(fields));
}

}  // namespace

std::optional<DesktopStoreReview::Mode> DesktopStoreReview::ParseMode(std::string_view text) {
    if (text == "ok") return Mode::Ok;
    if (text == "fail") return Mode::Fail;
    return std::nullopt;
}

const char* DesktopStoreReview::ModeName(Mode mode) {
    return mode == Mode::Fail ? "fail" : "ok";
}

void DesktopStoreReview::Start() {
    if (!bound_) {
        bound_ = true;
        // The index is captured by value, so buttons 0 to 4 report 1 to 5 stars.
        for (int i = 0; i < 5; ++i)
            if (starButtons[i]) starButtons[i]->onClick.Add([this, i] { StarPressed(i + 1); });
        if (submitButton) submitButton->onClick.Add([this] { SubmitButtonPressed(); });
        if (notNowButton) notNowButton->onClick.Add([this] { NotNowButtonPressed(); });
    }
    // A form launched before Start stays visible.
    if (dialog && !done_) dialog->SetActive(false);
}

void DesktopStoreReview::Update() {
    if (done_) elapsed_ += Time::unscaledDeltaTime;
}

void DesktopStoreReview::RequestReviewFlow(RequestDone done) {
    Record("requested");
    if (mode == Mode::Fail) {
        Record("requestFailed", {{"error", "review flow unavailable"}});
        if (done) done(std::nullopt);
        return;
    }
    if (done) done(ReviewInfo{"desktop-review"});
}

void DesktopStoreReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) {
    // One form at a time, as the store shows it: a second launch ends at once.
    if (done_) {
        Record("launchIgnored", {{"token", info.token}, {"reason", "busy"}});
        if (done) done();
        return;
    }
    Record("launched", {{"token", info.token}});
    // A launch without a callback stores one that does nothing, because an empty done_ would mean
    // that no form is open.
    done_ = done ? std::move(done) : [] {};
    // The last choice and time are cleared before the dialog shows, so each form starts with no
    // stars, Submit disabled and the tap guard running anew.
    stars_ = 0;
    elapsed_ = 0;
    ColourStars();
    if (dialog) dialog->SetActive(true);
}

void DesktopStoreReview::StarPressed(int stars) {
    if (!done_ || elapsed_ < kButtonTapGuard || stars < 1 || stars > 5) return;
    stars_ = stars;
    ColourStars();
}

void DesktopStoreReview::SubmitButtonPressed() {
    // Submit means nothing until a star is chosen.
    if (!done_ || elapsed_ < kButtonTapGuard || stars_ == 0) return;
    Finish("submitted");
}

void DesktopStoreReview::NotNowButtonPressed() {
    if (!done_ || elapsed_ < kButtonTapGuard) return;
    Finish("dismissed");
}

void DesktopStoreReview::ColourStars() {
    // With stars_ at 3, buttons 0, 1 and 2 get the on colour and 3 and 4 the off colour.
    for (int i = 0; i < 5; ++i) {
        if (!starButtons[i]) continue;
        if (auto* image = starButtons[i]->object().GetComponent<Image>())
            image->color = i < stars_ ? starOnColor : starOffColor;
    }
    if (submitButton) submitButton->interactable = stars_ > 0;
}

void DesktopStoreReview::Finish(const char* event) {
    std::function<void()> done = std::move(done_);
    // A moved-from function has no guaranteed state, so it is emptied explicitly. This happens
    // before the callback runs, which lets the callback launch another form without being turned
    // away as busy.
    done_ = nullptr;
    if (dialog) dialog->SetActive(false);
    nlohmann::json fields = nlohmann::json::object();
    // A form dismissed after a star was tapped records that choice too; with none chosen the field
    // is absent.
    if (stars_ > 0) fields["stars"] = stars_;
    Record(event, std::move(fields));
    if (done) done();
}

}  // namespace quorvel
