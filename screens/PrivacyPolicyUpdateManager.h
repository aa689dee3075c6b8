#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/VantorCore.h"
#include "screens/PrivacyPolicyRules.h"
#include "screens/PrivacyPolicyUpdateConfig.h"

namespace quorvel {

class PrivacyPolicyUpdateUI;

// Decides at start-up whether this player must see the publisher's privacy policy notice,
// shows it over whatever is up and remembers per notice id that it was acknowledged. A fresh
// install only records when the advertising service first started; the notice is considered
// from the next start on, or at once for a player updated from an older build.
class PrivacyPolicyUpdateManager : public IVantorModule {
  public:
    static constexpr const char* MAX_INIT_KEY = "qz_MediationInitialized";
    static constexpr const char* NOTICE_CONFIG_KEY = "privacyPolicy";

    // What the publisher's services tell; the composition root fills these.
    struct Services {
        std::function<bool()> coreInitialized;
        // Runs the handler once, when the core reports its start.
        std::function<void(std::function<void()>)> onCoreInitialized;
        std::string installVersion;  // may be empty
        double installDate = 0;      // seconds since 1970-01-01 UTC
        std::string appVersion;
        std::string appDisplayName = "Quorvel";
    };
    Services services;

    // The dialog of the scene, hidden until shown; null shows nothing.
    PrivacyPolicyUpdateUI* ui = nullptr;

    ~PrivacyPolicyUpdateManager() override;

    std::string ModuleName() const override { return "PrivacyPolicyUpdateManager"; }
    // Called by the publisher's core at its start: takes the install facts and the core's
    // state, then Begin.
    std::optional<std::string> Initialize(MainThreadDispatcher& dispatcher,
                                          const VantorCoreData& coreData) override;
    // Answers still on their way do nothing once the core has shut the module down.
    void Shutdown() override;

    // The host game's own statement whether the player is returning; unset by default.
    static void SetReturningUser(bool isReturningUser);
    static void ClearReturningUser();
    static std::optional<bool> IsReturningUserDeclared() { return _IsReturningUser; }

    using Handler = std::function<void()>;
    static int AddShownHandler(Handler handler);
    static int AddDismissedHandler(Handler handler);
    static void RemoveHandler(int token);

    // Once per start, with services filled: sets the work going; the dialog, if any, comes
    // later.
    void Begin();

    const std::optional<PrivacyPolicyUpdateConfig>& config() const { return _Config; }
    // The dialog while it is on screen, else null.
    PrivacyPolicyUpdateUI* dialog() const;
    // How the last evaluation ended; nullopt until one ran.
    std::optional<PrivacyPolicyRules::Decision> lastDecision() const { return lastDecision_; }

    // Steps of the start-up, public for tests.
    void TryShowNotice();
    bool ShouldShowNotice();
    void ShowNotice();
    void HandlePolicyUpdateViewed();
    bool HasBeenDismissed() const;
    static void SaveMaxInitialized();

  private:
    struct HandlerEntry {
        int token;
        bool shown;
        Handler handler;
    };
    static void Raise(bool shown);

    static inline std::optional<bool> _IsReturningUser;
    static inline std::vector<HandlerEntry> handlers_;
    static inline int nextToken_ = 1;

    std::optional<PrivacyPolicyUpdateConfig> _Config;
    bool subscribed_ = false;
    bool tried_ = false;
    std::optional<PrivacyPolicyRules::Decision> lastDecision_;
    // Fetch answers that arrive after this manager is gone do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
