/*
 * Holds module pointers and waiting actions until Start, then runs both. AddModule and
 * OnInitialized check the same started flag: before Start they only store what they are given,
 * afterwards they act at once. Start saves the core data and dispatcher that StartModule hands on,
 * reloads the settings, starts the modules and runs the waiting actions last. Shutdown empties all
 * of it, so modules must be added again before another Start.
 */
#include "platform/services/VantorCore.h"

#include <algorithm>

#include "platform/services/ServiceEvent.h"
#include "platform/services/VantorLog.h"
#include "platform/services/VantorSettingsService.h"

namespace quorvel {

VantorCore& VantorCore::Get() {
    static VantorCore core;
    return core;
}

void VantorCore::AddModule(IVantorModule& module) {
    // Compared by address, so the same object is held once, while two modules that share a name
    // are both kept.
    if (std::find(modules_.begin(), modules_.end(), &module) != modules_.end()) return;
    modules_.push_back(&module);
    if (started_) StartModule(module);
}

void VantorCore::Start(const VantorCoreData& coreData, MainThreadDispatcher& dispatcher) {
    if (started_) return;
    coreData_ = coreData;
    dispatcher_ = &dispatcher;
    // Set before any module starts, so a module may call AddModule or OnInitialized from its own
    // Initialize and be served at once.
    started_ = true;
    // Each start reads the settings as they are now (a test or a restart may have changed them).
    VantorSettingsService::Get().Reload();
    RecordServiceEvent({{"service", "publisher-core"},
                        {"event", "Start"},
                        {"bundleId", coreData.bundleId},
                        {"modules", modules_.size()}});
    // A module's start may add another; that one starts from AddModule.
    const std::vector<IVantorModule*> starting = modules_;
    // Walking the copy stays valid when AddModule grows modules_ meanwhile.
    for (IVantorModule* module : starting) StartModule(*module);
    std::vector<std::function<void()>> actions;
    // Emptied before the actions run, so each runs once.
    actions.swap(waiting_);
    for (auto& action : actions) action();
}

void VantorCore::StartModule(IVantorModule& module) {
    std::optional<std::string> failure = module.Initialize(*dispatcher_, coreData_);
    nlohmann::json event = {{"service", "publisher-core"},
                            {"event", "InitializeModule"},
                            {"module", module.ModuleName()},
                            {"ok", !failure}};
    // A failed module stays in the list, so Shutdown is called on it too.
    if (failure) {
        event["error"] = *failure;
        VantorLog::LogError(
            "Publisher core: module " + module.ModuleName() + " did not start: " + *failure,
            VantorLog::Level::Minimal);
    }
    RecordServiceEvent(std::move(event));
}

void VantorCore::OnInitialized(std::function<void()> action) {
    if (!action) return;
    if (started_) {
        action();
        return;
    }
    waiting_.push_back(std::move(action));
}

void VantorCore::Shutdown() {
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) (*it)->Shutdown();
    modules_.clear();
    waiting_.clear();
    started_ = false;
    dispatcher_ = nullptr;
    coreData_ = {};
}

}  // namespace quorvel
