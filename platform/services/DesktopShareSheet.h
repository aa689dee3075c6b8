#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/services/ShareSheet.h"

namespace quorvel {

class Button;
class Label;
class SceneObject;

// A desktop has no share sheet: a small "Share" sheet shows the text and the link, "Copy link"
// puts both on the clipboard (a completed share) and "Cancel" backs out. With a fixed answer
// (scripts, tests) no sheet shows and every share ends so at once. Each share and how it ended
// is written to the event sink with "service":"share".
class DesktopShareSheet : public Behaviour, public ShareSheet {
  public:
    // The sheet's buttons ignore taps for this long after it opens: the second tap of a double
    // tap on the button that opened it must not share.
    static constexpr double kButtonTapGuard = 0.3;

    std::optional<Result> answer;  // none: the sheet shows and the player decides
    // Puts text on the system clipboard; none (headless) records the copy only.
    std::function<void(const std::string&)> clipboard;

    // Scene references.
    SceneObject* sheet = nullptr;
    Label* textLabel = nullptr;
    Label* linkLabel = nullptr;
    Button* copyButton = nullptr;
    Button* cancelButton = nullptr;

    void Start() override;
    void Update() override;
    void Share(const Content& content, Done done) override;

    void CopyButtonPressed();
    void CancelButtonPressed();
    bool sheetOpen() const { return pending_.has_value(); }

  private:
    struct Pending {
        Content content;
        Done done;
        double elapsed = 0;
    };
    void Finish(Result result, const std::string& target);

    std::optional<Pending> pending_;
    bool bound_ = false;
};

}  // namespace quorvel
