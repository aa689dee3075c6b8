#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Signal.h"
#include "screens/PrivacyPolicyUpdateConfig.h"

namespace quorvel {

class Button;
class Label;
class SceneObject;
class SoundManager;

// The privacy policy notice: the publisher's localised title and text, a button that opens the
// policy in the browser (the dialog stays) and an okay button that acknowledges it.
class PrivacyPolicyUpdateUI : public Behaviour {
  public:
    static constexpr const char* DEFAULT_HEADER = "Privacy Policy Update";
    static constexpr const char* DEFAULT_VIEW_POLICY_BUTTON = "View Policy";
    static constexpr const char* APP_NAME_PLACEHOLDER = "{APP_NAME}";
    static std::string DefaultBody(const std::string& appName);

    // Scene references; either button may be missing.
    Label* _headerText = nullptr;
    Label* _descriptionText = nullptr;
    Label* _viewPolicyButtonText = nullptr;
    Button* _viewPolicyButton = nullptr;
    Button* _okayButton = nullptr;
    SceneObject* card = nullptr;  // pops in each time the dialog is shown
    SoundManager* soundManager = nullptr;

    // The general privacy page until a record names its own.
    std::string _privacyUrl;
    std::string appDisplayName = "Quorvel";

    Signal<> OnOkayButtonPressed;

    void Start() override;
    void OnEnable() override;
    // With no record, the built-in texts.
    void Initialize(const PrivacyPolicyUpdateConfig* config, const std::string& langCode);
    void ViewPolicyButtonPressed();
    void OkayButtonPressed();
};

}  // namespace quorvel
