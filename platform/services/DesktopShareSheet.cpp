/*
 * Runs one share at a time through a small sheet and records its opening, copying and ending.
 * Share stores the content and callback in pending_, which also marks the sheet as open. A button
 * press, a newer request or a preset answer then leads to Finish, the one place where a share is
 * closed and its callback called. Update counts how long the share has been open, which the
 * buttons check before they act.
 */
#include "platform/services/DesktopShareSheet.h"

#include <utility>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

namespace {

void Record(const char* event, nlohmann::json fields = nlohmann::json::object()) {
    fields["service"] = "share";
    fields["event"] = event;
    RecordServiceEvent(std::move(fields));
}

}  // namespace

std::optional<ShareSheet::Result> ShareSheet::ParseResult(std::string_view text) {
    if (text == "complete") return Result::Completed;
    if (text == "cancel") return Result::NotCompleted;
    if (text == "undetermined") return Result::Undetermined;
    return std::nullopt;
}

const char* ShareSheet::ResultName(Result result) {
    switch (result) {
        case Result::Completed:
            return "completed";
        case Result::NotCompleted:
            return "notCompleted";
        case Result::Undetermined:
            return "undetermined";
    }
    return "";
}

void DesktopShareSheet::Start() {
    // Handlers are added once only; a second Start would otherwise make one tap call them twice.
    if (!bound_) {
        bound_ = true;
        if (copyButton) copyButton->onClick.Add([this] { CopyButtonPressed(); });
        if (cancelButton) cancelButton->onClick.Add([this] { CancelButtonPressed(); });
    }
    // A share requested before Start keeps its sheet visible.
    if (sheet && !pending_) sheet->SetActive(false);
}

void DesktopShareSheet::Update() {
    if (pending_) pending_->elapsed += Time::unscaledDeltaTime;
}

void DesktopShareSheet::Share(const Content& content, Done done) {
    // A second request while the sheet is up replaces the first, which ends unshared.
    if (pending_) Finish(Result::NotCompleted, "");
    Record("opened",
           {{"subject", content.subject}, {"text", content.text}, {"link", content.link}});
    pending_ = Pending{content, std::move(done), 0};
    // The preset answer goes through Finish as well, so the same records are written and the
    // callback runs before Share returns.
    if (answer) {
        Finish(*answer, *answer == Result::Completed ? "test" : "");
        return;
    }
    if (textLabel) textLabel->text = content.text;
    if (linkLabel) linkLabel->text = content.link;
    if (sheet) sheet->SetActive(true);
}

void DesktopShareSheet::CopyButtonPressed() {
    // With a guard of 0.3 seconds, a tap at 0.2 is ignored and one at 0.3 counts.
    if (!pending_ || pending_->elapsed < kButtonTapGuard) return;
    // This refers into pending_, which Finish empties, so it must not be read after that call.
    const Content& c = pending_->content;
    const std::string copied = c.text + " " + c.link;
    if (clipboard) clipboard(copied);
    Record("copied", {{"clipboard", copied}, {"system", static_cast<bool>(clipboard)}});
    Finish(Result::Completed, "clipboard");
}

void DesktopShareSheet::CancelButtonPressed() {
    if (!pending_ || pending_->elapsed < kButtonTapGuard) return;
    Finish(Result::NotCompleted, "");
}

void DesktopShareSheet::Finish(Result result, const std::string& target) {
    // The callback may share again at once, so the sheet is cleared first.
    Pending p = std::move(*pending_);
    // Moving from an optional leaves it engaged, so without this reset the sheet would still count
    // as open.
    pending_.reset();
    if (sheet) sheet->SetActive(false);
    Record("finished", {{"result", ResultName(result)}, {"target", target}});
    if (p.done) p.done(result, target);
}

}  // namespace quorvel
