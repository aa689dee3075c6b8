/*
 * Fills the notice dialog and passes on its button presses. Initialize writes the texts and the
 * policy address, Start wires the buttons, and OnEnable replays the card's entrance each time the
 * dialog is enabled. The okay button only gives feedback and raises OnOkayButtonPressed; hiding
 * the dialog and remembering the acknowledgement are up to the subscriber. Null scene references
 * are skipped, so a partly wired dialog still works with what it has.
 */
#include "screens/PrivacyPolicyUpdateUI.h"

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/services/UrlOpener.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"
#include "screens/PrivacyPolicyUpdateUtils.h"

namespace quorvel {

namespace {

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not expanded again. Replacing "{APP_NAME}" at position 0 with "Quorvel" goes on from
// position 7. The searched text must not be empty: it would match at every step and the loop would
// not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void SetText(Label* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

std::string PrivacyPolicyUpdateUI::DefaultBody(const std::string& appName) {
    return "We've updated our Privacy Policy to clarify how we process your personal information "
           "and your rights over your personal information. By continuing to use " +
           appName + ", you acknowledge that you have been notified of these updates.";
}

void PrivacyPolicyUpdateUI::Start() {
    if (_viewPolicyButton) _viewPolicyButton->onClick.Add([this] { ViewPolicyButtonPressed(); });
    if (_okayButton) _okayButton->onClick.Add([this] { OkayButtonPressed(); });
}

void PrivacyPolicyUpdateUI::OnEnable() {
    if (!card) return;
    // Back to zero first, whatever scale the last showing left on the card.
    card->transform.localScale = {0, 0, 0};
    PopIn(card->transform, 0.2f);
}

void PrivacyPolicyUpdateUI::Initialize(const PrivacyPolicyUpdateConfig* config,
                                       const std::string& langCode) {
    // Only the texts are set here; _privacyUrl keeps the value it had.
    if (!config) {
        SetText(_headerText, DEFAULT_HEADER);
        SetText(_descriptionText, DefaultBody(appDisplayName));
        SetText(_viewPolicyButtonText, DEFAULT_VIEW_POLICY_BUTTON);
        return;
    }
    SetText(_headerText,
            PrivacyPolicyUpdateUtils::GetLocalizedValue(config->Header, langCode, DEFAULT_HEADER));
    std::string body = PrivacyPolicyUpdateUtils::GetLocalizedValue(config->Details, langCode,
                                                                   DefaultBody(appDisplayName));
    // Done after the language is chosen, so the placeholder works in any published translation.
    // The built-in body already contains the name.
    ReplaceAll(body, APP_NAME_PLACEHOLDER, appDisplayName);
    SetText(_descriptionText, body);
    SetText(_viewPolicyButtonText,
            PrivacyPolicyUpdateUtils::GetLocalizedValue(config->ViewPolicyButton, langCode,
                                                        DEFAULT_VIEW_POLICY_BUTTON));
    // The address comes from outside the game and goes to the system's opener: only a web page.
    if (config->Url.starts_with("https://") || config->Url.starts_with("http://")) {
        _privacyUrl = config->Url;
    } else if (!config->Url.empty()) {
        Log::Error("[PrivacyPolicy] Not a web address, the general privacy page stays: " +
                   config->Url);
    }
}

void PrivacyPolicyUpdateUI::ViewPolicyButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    if (UrlOpener* opener = Platform::Get().urlOpener) {
        opener->Open(_privacyUrl);
    } else {
        Log::Error("[PrivacyPolicy] No browser to open " + _privacyUrl);
    }
}

void PrivacyPolicyUpdateUI::OkayButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    OnOkayButtonPressed();
}

}  // namespace quorvel
