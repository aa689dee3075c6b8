#pragma once

#include <optional>
#include <string_view>

#include "platform/Behaviour.h"
#include "platform/services/ConsentFlow.h"

namespace quorvel {

class Button;
class SceneObject;

// The advert service's stand-in consent dialog: "Your privacy choices" with "Allow" and "Do not
// allow", either of which ends the flow without an error. Made to fail, the flow ends at once
// with an error, as when the form cannot load. Every flow and its end is written to the event
// sink with "service":"consent".
class TestConsentDialog : public Behaviour, public ConsentFlow {
  public:
    enum class Mode { Ok, Error };
    static constexpr double kButtonTapGuard = 0.3;
    static constexpr const char* kErrorMessage = "The consent form could not be loaded";
    static constexpr const char* kErrorCode = "FormUnavailable";

    Mode mode = Mode::Ok;

    // Scene references.
    SceneObject* dialog = nullptr;
    Button* allowButton = nullptr;
    Button* denyButton = nullptr;

    void Start() override;
    void Update() override;
    void ShowConsentFlowForExistingUser(Done done) override;

    void AllowButtonPressed();
    void DenyButtonPressed();
    bool dialogOpen() const { return done_ != nullptr; }

    // "ok", "error"; nothing for any other text.
    static std::optional<Mode> ParseMode(std::string_view text);
    static const char* ModeName(Mode mode);

  private:
    void Finish(bool allowed);

    Done done_;
    double elapsed_ = 0;
    bool bound_ = false;
};

}  // namespace quorvel
