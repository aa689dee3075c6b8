#include "app/GameScene.h"
#include "app/SceneWiring.h"
#include "monetisation/PurchaseValidator.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/services/VantorCore.h"

namespace quorvel {

void WireReceipts(GameScene& scene) {
    // One for the process: the settings service and the core hold it until they are gone, so it
    // is never destroyed beneath them.
    static auto* validator = new PurchaseValidator();
    VantorCore& core = VantorCore::Get();
    core.AddModule(*validator);
    core.Start({Settings::Get("bundleId"), Settings::Get("appVersion"), Platform::Get().dataDir},
               MainThreadDispatcher::Main());
    scene.purchaseValidation = validator;
}

}  // namespace quorvel
