/*
 * Checks the start and stop order of modules, the main-thread work queue, typed settings records
 * and the conversion of prices to cents. The core, the settings service, the settings table and
 * Platform are shared by the whole process, so tests must undo what they put there. Modules write
 * to a shared journal and services report to an event sink, and the tests compare these records
 * with the expected order.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/services/EventSink.h"
#include "platform/services/RealCurrency.h"
#include "platform/services/VantorCore.h"
#include "platform/services/VantorSettingsService.h"

namespace quorvel {
namespace {

// Logs its calls into a journal shared with other modules, so the order between modules can be
// compared. A failure text makes Initialize report that error; nullopt means it started.
class RecordingModule : public IVantorModule {
  public:
    RecordingModule(std::string name, std::vector<std::string>& journal,
                    std::optional<std::string> failure = std::nullopt)
        : name_(std::move(name)), journal_(journal), failure_(std::move(failure)) {}
    std::string ModuleName() const override { return name_; }
    std::optional<std::string> Initialize(MainThreadDispatcher& dispatcher,
                                          const VantorCoreData& coreData) override {
        journal_.push_back("init " + name_ + " " + coreData.bundleId);
        dispatcher_ = &dispatcher;
        return failure_;
    }
    void Shutdown() override { journal_.push_back("shutdown " + name_); }
    MainThreadDispatcher* dispatcher_ = nullptr;

  private:
    std::string name_;
    // Held by reference, so the journal must outlive the module; the test declares it first.
    std::vector<std::string>& journal_;
    std::optional<std::string> failure_;
};

class VantorCoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A copy of the whole Platform, put back in TearDown so that no pointer to this fixture's
        // sink remains.
        saved_ = Platform::Get();
        Platform::Get().events = &sink_;
        Log::SetQuiet(true);
        // The log is shared, so older lines are dropped before a test searches it.
        Log::ClearCaptured();
    }
    void TearDown() override {
        // The core stops first, while Platform still points at this fixture's sink.
        VantorCore::Get().Shutdown();
        Platform::Get() = saved_;
        Log::SetQuiet(false);
    }
    Platform saved_;
    MemoryEventSink sink_;
};

TEST_F(VantorCoreTest, StartsModulesInOrderWhateverTheyAreAddedBeforeOrAfterStart) {
    std::vector<std::string> journal;
    RecordingModule first("first", journal), broken("broken", journal, "no settings"),
        late("late", journal);
    VantorCore& core = VantorCore::Get();
    core.AddModule(first);
    core.AddModule(broken);
    core.AddModule(first);  // twice is once
    int told = 0;
    // Registered before the start, so the callback has to wait: told is still 0 until Start runs.
    core.OnInitialized([&told] { ++told; });
    EXPECT_FALSE(core.initialized());
    EXPECT_EQ(told, 0);

    MainThreadDispatcher dispatcher;
    core.Start({"com.example.app", "1.0", "/tmp"}, dispatcher);
    // A second start changes nothing: told stays at 1 and no journal line carries this bundle id.
    core.Start({"second start", "", ""}, dispatcher);
    // One broken module does not keep the core from counting as initialized.
    EXPECT_TRUE(core.initialized());
    EXPECT_EQ(told, 1);
    // The core is already running, so the module is initialized on being added, and the callback
    // below is called at once, taking told to 2.
    core.AddModule(late);
    core.OnInitialized([&told] { ++told; });
    EXPECT_EQ(told, 2);
    EXPECT_EQ(first.dispatcher_, &dispatcher);

    // Called here because TearDown runs only after the modules, which are locals of this test, are
    // gone.
    core.Shutdown();
    // Shutdown runs in reverse order and includes the module that failed to start. The module
    // added twice appears once each way.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"init first com.example.app", "init broken com.example.app",
                                        "init late com.example.app", "shutdown late",
                                        "shutdown broken", "shutdown first"}));
    EXPECT_NE(Log::Captured().find("module broken did not start: no settings"), std::string::npos);
    std::vector<std::string> recorded;
    // Flattens each core event to a line such as "InitializeModule first ok"; "Start" has neither
    // a module nor a result, so it stands alone.
    for (const auto& e : sink_.events)
        if (e["service"] == "publisher-core")
            recorded.push_back(e["event"].get<std::string>() +
                               (e.contains("module") ? " " + e["module"].get<std::string>() : "") +
                               (e.contains("ok") ? (e["ok"] ? " ok" : " failed") : ""));
    EXPECT_EQ(recorded, (std::vector<std::string>{"Start", "InitializeModule first ok",
                                                  "InitializeModule broken failed",
                                                  "InitializeModule late ok"}));
}

TEST(MainThreadDispatcherTest, RunsOtherThreadsWorkOnlyWhenDrainedAndLeavesLaterWorkForNextFrame) {
    MainThreadDispatcher dispatcher;
    std::vector<int> ran;
    const auto mainThread = std::this_thread::get_id();
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            dispatcher.Post([&ran, i, mainThread] {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                ran.push_back(i);
            });
    });
    // Once the worker has ended, the count of 100 is exact, and an empty list shows that posting
    // runs nothing.
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(dispatcher.Pending(), 100u);
    // Work that posts more work cannot keep one drain going.
    dispatcher.Post([&] { dispatcher.Post([&ran] { ran.push_back(-1); }); });
    // The count is the 100 jobs plus the outer one. The job it posted while draining is left for
    // the next drain, hence one pending below.
    EXPECT_EQ(dispatcher.Drain(), 101u);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(dispatcher.Pending(), 1u);
    // Clear discards the waiting job without running it, so -1 never reaches the list.
    dispatcher.Clear();
    EXPECT_EQ(dispatcher.Drain(), 0u);
    EXPECT_EQ(ran.size(), 100u);
}

struct NameRecord : IVantorSettingsInfo {
    std::string name = "default";
};
// No provider here hands out this type, so asking for it must give null.
struct OtherRecord : IVantorSettingsInfo {};

class NameProvider : public IVantorSettingsProvider {
  public:
    std::string Name() const override { return "Names"; }
    std::shared_ptr<IVantorSettingsInfo> GetSettings() override {
        // Made on first use, so there is a record even before any settings are applied.
        if (!record_) record_ = std::make_shared<NameRecord>();
        return record_;
    }
    void ApplySettings(std::shared_ptr<IVantorSettingsInfo> settings) override {
        record_ = std::move(settings);
    }
    std::shared_ptr<IVantorSettingsInfo> ReadSettingsTable() override {
        // Builds a fresh record rather than changing the current one; it only takes effect through
        // ApplySettings.
        auto record = std::make_shared<NameRecord>();
        record->name = Settings::Get("name", record->name);
        return record;
    }
    std::shared_ptr<IVantorSettingsInfo> record_;
};

TEST_F(VantorCoreTest, SettingsServiceHandsEachTypeItsProvidersRecordFromTheTable) {
    Settings::Clear();
    Settings::Set("name", "from table");
    NameProvider provider, replacement;
    VantorSettingsService& service = VantorSettingsService::Get();
    service.Register(provider);
    ASSERT_NE(service.GetSettings<NameRecord>(), nullptr);
    // Registering is enough to read the table; no Reload has run yet.
    EXPECT_EQ(service.GetSettings<NameRecord>()->name, "from table");
    EXPECT_EQ(service.GetSettings<OtherRecord>(), nullptr);

    Settings::Set("name", "overridden");
    service.Reload();
    EXPECT_EQ(service.GetSettings<NameRecord>()->name, "overridden");

    // A start of the core reads them as they are then.
    Settings::Set("name", "at start");
    MainThreadDispatcher dispatcher;
    // No Reload comes before this check, so the new name can only have been picked up by Start.
    VantorCore::Get().Start({}, dispatcher);
    EXPECT_EQ(service.GetSettings<NameRecord>()->name, "at start");

    // The same name replaces the provider.
    service.Register(replacement);
    EXPECT_EQ(service.Find("Names"), &replacement);
    service.Unregister(replacement);
    EXPECT_EQ(service.Find("Names"), nullptr);
    // With its provider gone, the type has no record, and the replaced provider does not come
    // back.
    EXPECT_EQ(service.GetSettings<NameRecord>(), nullptr);
    // The table outlives the test, so it is emptied for the ones that follow.
    Settings::Clear();
    ASSERT_FALSE(sink_.events.empty());
    EXPECT_EQ(sink_.events[0]["service"], "publisher-settings");
    EXPECT_EQ(sink_.events[0]["provider"], "Names");
}

TEST(RealCurrencyTest, ConvertsToWholeUsCentsAndRefusesWhatItCannotCount) {
    struct Case {
        const char* code;
        double price;
        int cents;
    };
    // Zero is both the answer for a free item and the refusal, so a caller cannot tell them apart.
    // Refused are unknown codes, lower-case codes, negative prices, NaN and amounts too large for
    // an int. The EUR row implies 1.08 dollars to the euro: 1.0 gives 108.
    const Case cases[] = {
        {"USD", 4.99, 499}, {"EUR", 1.0, 108}, {"JPY", 160, 107},
        {"USD", 0, 0},      {"XXX", 4.99, 0},  {"usd", 4.99, 0},
        {"USD", -1, 0},     {"USD", 1e300, 0}, {"USD", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.price));
        EXPECT_EQ(RealCurrency::ConvertCurrency(c.code, c.price), c.cents);
    }
}

}  // namespace
}  // namespace quorvel
