#include "analytics/VantorKit.h"

namespace quorvel {

void VantorKit::GameInitialization() {
    AdMediation::Get().OnStarted([](const AdMediation::Configuration& configuration) {
        mediationConfiguration = configuration;
        initializationComplete = true;
    });
}

}  // namespace quorvel
