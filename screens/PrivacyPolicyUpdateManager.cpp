/*
 * Drives the notice from module start to acknowledgement. Initialize fills services and calls
 * Begin, which either goes on to TryShowNotice once the core is up or only arranges to store the
 * mediation's first start. TryShowNotice fetches the record into _Config, on which
 * ShouldShowNotice and then ShowNotice work; the okay button leads to HandlePolicyUpdateViewed.
 * Callbacks that may outlive the manager hold a weak_ptr to alive_ and test it first. The declared
 * returning status and the handlers are static, so they can be set before a manager exists.
 */
#include "screens/PrivacyPolicyUpdateManager.h"

#include <algorithm>
#include <memory>

#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/services/AdMediation.h"
#include "platform/services/GlobalConfigHandler.h"
#include "platform/services/ServiceEvent.h"
#include "platform/services/VantorInstallData.h"
#include "screens/PrivacyPolicyUpdateUI.h"
#include "screens/PrivacyPolicyUpdateUtils.h"

namespace quorvel {

namespace {

constexpr const char* kTag = "[PrivacyPolicy] ";

// The service and event names are written last, so they replace fields of the same name passed by
// a caller.
void Record(const char* event, nlohmann::json fields = nlohmann::json::object()) {
    fields["service"] = "privacy-notice";
    fields["event"] = event;
    RecordServiceEvent(std::move(fields));
}

}  // namespace

PrivacyPolicyUpdateManager::~PrivacyPolicyUpdateManager() {
    *alive_ = false;
}

// Read twice: Begin uses it to choose its branch, and ShouldShowNotice reads it again when the
// record arrives. A call between the two still changes the facts of the decision.
void PrivacyPolicyUpdateManager::SetReturningUser(bool isReturningUser) {
    _IsReturningUser = isReturningUser;
    Log::Info(std::string(kTag) +
              "Returning user explicitly set to: " + (isReturningUser ? "True" : "False"));
}

// Undeclared is not the same as declared false: with nothing set, IsReturningUser goes by the
// versions instead.
void PrivacyPolicyUpdateManager::ClearReturningUser() {
    _IsReturningUser.reset();
}

// Both kinds of handler draw tokens from one counter, so RemoveHandler needs no kind. If a shown
// handler gets 1, a dismissed handler added next gets 2.
int PrivacyPolicyUpdateManager::AddShownHandler(Handler handler) {
    handlers_.push_back({nextToken_, true, std::move(handler)});
    return nextToken_++;
}

int PrivacyPolicyUpdateManager::AddDismissedHandler(Handler handler) {
    handlers_.push_back({nextToken_, false, std::move(handler)});
    return nextToken_++;
}

void PrivacyPolicyUpdateManager::RemoveHandler(int token) {
    std::erase_if(handlers_, [token](const HandlerEntry& e) { return e.token == token; });
}

void PrivacyPolicyUpdateManager::Raise(bool shown) {
    // A copy: a handler may add or remove handlers while it runs.
    std::vector<HandlerEntry> now = handlers_;
    // An entry removed by an earlier handler still runs in this round, and one added waits for the
    // next.
    for (const HandlerEntry& e : now)
        if (e.shown == shown && e.handler) e.handler();
}

std::optional<std::string> PrivacyPolicyUpdateManager::Initialize(MainThreadDispatcher&,
                                                                  const VantorCoreData& coreData) {
    // An empty version from the core keeps the one already in services. This has to be settled
    // before Ensure, which is given the result.
    if (!coreData.appVersion.empty()) services.appVersion = coreData.appVersion;
    VantorInstallData install = VantorInstallData::Ensure(services.appVersion);
    services.installVersion = install.installVersion;
    services.installDate = install.installDate;
    services.coreInitialized = [] { return VantorCore::Get().initialized(); };
    services.onCoreInitialized = [](std::function<void()> action) {
        VantorCore::Get().OnInitialized(std::move(action));
    };
    // Begin reads the versions and the core callbacks set above, so it comes last.
    Begin();
    return std::nullopt;
}

void PrivacyPolicyUpdateManager::Shutdown() {
    *alive_ = false;
    // The callbacks test lock(), not the bool, so it is the release of the old pointer that
    // silences them. Work begun afterwards takes its weak_ptr from the new one.
    alive_ = std::make_shared<bool>(true);
}

// Clears tried_, so each Begin allows one fetch. A player who is returning, or whose mediation
// start was stored earlier, goes on to the notice; anyone else only gets that start recorded.
void PrivacyPolicyUpdateManager::Begin() {
    tried_ = false;
    const bool returning = PrivacyPolicyRules::IsReturningUser(
        _IsReturningUser, services.appVersion, services.installVersion);
    KeyValueStore* store = Platform::Get().store;
    // Sampled once: a key that SaveMaxInitialized writes later in this run does not open the way
    // to the notice until the next Begin.
    const bool seenBefore = store && store->HasKey(MAX_INIT_KEY);
    Record("Initialize", {{"returning", returning}, {"mediationSeenBefore", seenBefore}});
    if (returning || seenBefore) {
        std::weak_ptr<bool> alive = alive_;
        if (services.coreInitialized && services.coreInitialized()) {
            TryShowNotice();
        } else if (services.onCoreInitialized) {
            services.onCoreInitialized([this, alive] {
                if (alive.lock()) TryShowNotice();
            });
        }
        return;
    }
    // A fresh install: only note when the advertising service first started.
    AdMediation::Get().OnStarted(
        [alive = std::weak_ptr<bool>(alive_)](const AdMediation::Configuration&) {
            if (alive.lock()) SaveMaxInitialized();
        });
}

void PrivacyPolicyUpdateManager::SaveMaxInitialized() {
    KeyValueStore* store = Platform::Get().store;
    Clock* clock = Platform::Get().clock;
    if (!store || !clock) return;
    // The first start counts; a later one in the same run must not move it.
    if (store->HasKey(MAX_INIT_KEY)) return;
    Log::Info(std::string(kTag) + "Saving mediation start-up time.");
    // Stored as Unix seconds; ShouldShowNotice turns it into the local date it passes on as
    // firstStart.
    store->SetInt(MAX_INIT_KEY, clock->NowUnixSeconds());
    store->Save();
}

// tried_ is set before the request, so a second call while the answer is on its way starts no
// second fetch. A failed fetch is not repeated either until Begin clears the flag.
void PrivacyPolicyUpdateManager::TryShowNotice() {
    if (tried_) return;
    tried_ = true;
    std::weak_ptr<bool> alive = alive_;
    GlobalConfigHandler::Get().GetSetting(
        NOTICE_CONFIG_KEY,
        [this, alive](const nlohmann::json& record) {
            if (!alive.lock()) return;
            std::string error;
            std::optional<PrivacyPolicyUpdateConfig> config =
                PrivacyPolicyUpdateConfig::FromJson(record, error);
            // An unreadable record leaves _Config as it was and ends like a failed fetch, with a
            // log line and no notice.
            if (!config) {
                Log::Error(std::string(kTag) + "Failed to fetch remote config: " + error);
                return;
            }
            // Stored before the check, because ShouldShowNotice, ShowNotice and
            // HandlePolicyUpdateViewed all read the record from _Config.
            _Config = std::move(config);
            if (ShouldShowNotice()) {
                ShowNotice();
            } else {
                Log::Info(std::string(kTag) + "Conditions not met. Skipping.");
            }
        },
        [alive](const std::string& message) {
            if (!alive.lock()) return;
            Log::Error(std::string(kTag) + "Failed to fetch remote config: " + message);
        });
}

// Each notice id has its own key, so a new id asks again: acknowledging "p1" sets
// "qz_PrivacyPolicyViewed_p1" and says nothing about "p2". Without a record, an id or a store the
// answer is false.
bool PrivacyPolicyUpdateManager::HasBeenDismissed() const {
    KeyValueStore* store = Platform::Get().store;
    if (!_Config || _Config->Id.empty() || !store) return false;
    return store->GetInt(PrivacyPolicyRules::AcknowledgementKey(_Config->Id)) ==
           PrivacyPolicyRules::COMPLETED_VALUE;
}

// Gathers the facts and leaves the ruling to PrivacyPolicyRules. Without a clock the dates keep
// their default values; without a store the first start is taken as 0. The outcome is kept in
// lastDecision_ and recorded for refusals as well.
bool PrivacyPolicyUpdateManager::ShouldShowNotice() {
    Platform& p = Platform::Get();
    PrivacyPolicyRules::Facts facts;
    facts.config = _Config ? &*_Config : nullptr;
    facts.dismissed = HasBeenDismissed();
    facts.declaredReturning = _IsReturningUser;
    if (p.clock) {
        facts.today = p.clock->Today();
        facts.install = p.clock->LocalDateOf(services.installDate);
        const int firstStart = p.store ? p.store->GetInt(MAX_INIT_KEY) : 0;
        facts.firstStart = p.clock->LocalDateOf(firstStart);
    }
    lastDecision_ = PrivacyPolicyRules::ShouldShowNotice(facts);
    Record("Decision", {{"id", facts.config ? facts.config->Id : ""},
                        {"result", PrivacyPolicyRules::DecisionName(*lastDecision_)}});
    return *lastDecision_ == PrivacyPolicyRules::Decision::Show;
}

// A hidden dialog counts as none. ShowNotice relies on this to avoid showing twice, and the okay
// handler to ignore a tap after the dialog has closed.
PrivacyPolicyUpdateUI* PrivacyPolicyUpdateManager::dialog() const {
    return ui && ui->object().activeSelf() ? ui : nullptr;
}

void PrivacyPolicyUpdateManager::ShowNotice() {
    if (dialog()) return;
    if (!ui) {
        Log::Error(std::string(kTag) + "The scene has no privacy notice dialog.");
        return;
    }
    // Filled before SetActive below, so the dialog appears with its texts in place.
    ui->Initialize(_Config ? &*_Config : nullptr,
                   PrivacyPolicyUpdateUtils::GetDeviceLanguageCode());
    if (!subscribed_) {
        subscribed_ = true;
        ui->OnOkayButtonPressed.Add([this, alive = std::weak_ptr<bool>(alive_)] {
            // Only the dialog on screen acknowledges: a second tap in the same frame does not.
            if (alive.lock() && dialog()) HandlePolicyUpdateViewed();
        });
    }
    ui->object().SetActive(true);
    Log::Info(std::string(kTag) + "Notice displayed.");
    Record("Shown", {{"id", _Config ? _Config->Id : ""}});
    // Raised last, so a handler that asks for dialog() finds the notice on screen.
    Raise(true);
}

void PrivacyPolicyUpdateManager::HandlePolicyUpdateViewed() {
    // Hidden before anything else: from here on dialog() is null, which is what makes a second tap
    // do nothing.
    if (ui) ui->object().SetActive(false);
    // Without an id there is no key to store under, so the dismissed handlers are not raised
    // either.
    if (!_Config || _Config->Id.empty()) {
        Log::Error(std::string(kTag) +
                   "Cannot save policy viewed status: config.Id is null or empty.");
        return;
    }
    if (KeyValueStore* store = Platform::Get().store) {
        store->SetInt(PrivacyPolicyRules::AcknowledgementKey(_Config->Id),
                      PrivacyPolicyRules::COMPLETED_VALUE);
        // Saved before Raise, so a dismissed handler that asks HasBeenDismissed sees the stored
        // acknowledgement.
        store->Save();
    }
    Record("Acknowledged", {{"id", _Config->Id}});
    Raise(false);
    Log::Info(std::string(kTag) + "Privacy Policy view completed.");
}

}  // namespace quorvel
