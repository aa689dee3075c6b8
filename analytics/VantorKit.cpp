/*
 * Starts product analytics, subscribes to the mediation service's start and records each step as a
 * service event; the configuration and the flag are filled when that callback comes.
 */
#include "analytics/VantorKit.h"

#include "platform/services/ProductAnalytics.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

namespace {

void Record(const char* event) {
    RecordServiceEvent({{"service", "vantor-kit"}, {"event", event}});
}

}  // namespace

void VantorKit::GameInitialization() {
    initializationComplete = false;
    mediationConfiguration = {};
    Record("GameInitialization");
    ProductAnalytics::Get().Initialize();
    AdMediation::Get().OnStarted([](const AdMediation::Configuration& configuration) {
        // Stored before the flag is raised, so code that sees the flag finds the configuration.
        mediationConfiguration = configuration;
        initializationComplete = true;
        Record("MediationStarted");
    });
}

void VantorKit::InitializeAnalytics() {
    Record("InitializeAnalytics");
}

void VantorKit::InitializeGDPR() {
    Record("InitializeGDPR");
}

}  // namespace quorvel
