/*
 * Reads the install version and date from the key/value store, first writing whichever is missing,
 * and records an event when the date was absent. Without a store it returns an empty version and
 * date 0.
 */
#include "platform/services/VantorInstallData.h"

#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

VantorInstallData VantorInstallData::Ensure(const std::string& currentVersion) {
    VantorInstallData data;
    Platform& p = Platform::Get();
    if (!p.store) return data;
    // Each fact is written once; a version kept by an older build stays.
    const bool first = !p.store->HasKey(DATE_KEY);
    // Checked apart from the date: a store with only a version keeps it, gets a date and still
    // counts as a first start.
    if (!p.store->HasKey(VERSION_KEY)) p.store->SetString(VERSION_KEY, currentVersion);
    if (first) p.store->SetInt(DATE_KEY, p.clock ? p.clock->NowUnixSeconds() : 0);
    if (first) {
        p.store->Save();
        RecordServiceEvent({{"service", "publisher-userdata"},
                            {"event", "FirstStart"},
                            {"installVersion", p.store->GetString(VERSION_KEY)}});
    }
    data.installVersion = p.store->GetString(VERSION_KEY);
    data.installDate = p.store->GetInt(DATE_KEY);
    return data;
}

}  // namespace quorvel
