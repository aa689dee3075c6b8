/*
 * Keeps a list of provider pointers and passes each one's freshly read table record back to it, on
 * registration and on every Reload. Names are matched on registering, addresses on unregistering.
 */
#include "platform/services/VantorSettingsService.h"

#include <algorithm>

#include "platform/services/ServiceEvent.h"

namespace quorvel {

VantorSettingsService& VantorSettingsService::Get() {
    static VantorSettingsService service;
    return service;
}

void VantorSettingsService::Register(IVantorSettingsProvider& provider) {
    IVantorSettingsProvider* same = Find(provider.Name());
    // Registering the same object again also passes here, so it moves to the end instead of
    // appearing twice.
    if (same != nullptr) Unregister(*same);
    providers_.push_back(&provider);
    Apply(provider);
}

void VantorSettingsService::Unregister(IVantorSettingsProvider& provider) {
    std::erase(providers_, &provider);
}

void VantorSettingsService::Reload() {
    // ApplySettings must not register or unregister a provider, as that would change the vector
    // during this walk.
    for (IVantorSettingsProvider* provider : providers_) Apply(*provider);
}

IVantorSettingsProvider* VantorSettingsService::Find(const std::string& name) const {
    auto found = std::find_if(providers_.begin(), providers_.end(),
                              [&name](IVantorSettingsProvider* p) { return p->Name() == name; });
    return found != providers_.end() ? *found : nullptr;
}

void VantorSettingsService::Apply(IVantorSettingsProvider& provider) {
    provider.ApplySettings(provider.ReadSettingsTable());
    RecordServiceEvent({{"service", "publisher-settings"},
                        {"event", "ApplySettings"},
                        {"provider", provider.Name()}});
}

}  // namespace quorvel
