#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

class MainThreadDispatcher;

// What the publisher's core hands each module at start-up.
struct VantorCoreData {
    std::string bundleId;    // the app's bundle identifier
    std::string appVersion;  // may be empty
    std::string dataDir;     // the data folder
};

// A part of the publisher's SDK that the core starts.
class IVantorModule {
  public:
    virtual ~IVantorModule() = default;
    virtual std::string ModuleName() const = 0;
    // Completes before it returns: nullopt, or why the module could not start. Answers that come
    // later go through the dispatcher, on the main thread.
    virtual std::optional<std::string> Initialize(MainThreadDispatcher& dispatcher,
                                                  const VantorCoreData& coreData) = 0;
    // At quit: stops what runs in the background; nothing it started calls back afterwards.
    virtual void Shutdown() {}
};

// The publisher SDK's core: starts its modules and tells who asks once it has. Every start and
// module start is written to the event sink as "service":"publisher-core".
class VantorCore {
  public:
    static VantorCore& Get();

    // Not owned; must outlive Shutdown. Added after Start, a module starts at once, so the order
    // in which the composition root adds modules and starts the core does not matter.
    void AddModule(IVantorModule& module);
    // Has the settings service read its providers' records again, then starts every module
    // added so far, in the order added; a module that fails is logged and the others still
    // start. Later calls do nothing until Shutdown.
    void Start(const VantorCoreData& coreData, MainThreadDispatcher& dispatcher);
    bool initialized() const { return started_; }
    // Runs at once when the core has started, otherwise when it does.
    void OnInitialized(std::function<void()> action);
    // Shuts the modules down in reverse order and forgets them and the waiting actions.
    void Shutdown();
    const std::vector<IVantorModule*>& modules() const { return modules_; }
    const VantorCoreData& coreData() const { return coreData_; }

  private:
    void StartModule(IVantorModule& module);

    std::vector<IVantorModule*> modules_;
    std::vector<std::function<void()>> waiting_;
    VantorCoreData coreData_;
    MainThreadDispatcher* dispatcher_ = nullptr;
    bool started_ = false;
};

}  // namespace quorvel
