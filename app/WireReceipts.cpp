#include "app/GameScene.h"
#include "app/SceneWiring.h"
#include "monetisation/PurchaseKit.h"
#include "monetisation/PurchaseValidator.h"
#include "platform/services/VantorCore.h"

namespace quorvel {

void WireReceipts(GameScene& scene) {
    // One for the process: the settings service and the core hold it until they are gone, so it
    // is never destroyed beneath them. The start-up sequence starts the core, and with it this.
    static auto* validator = new PurchaseValidator();
    VantorCore::Get().AddModule(*validator);
    scene.purchaseValidation = validator;
    if (scene.purchaseKit) scene.purchaseKit->validation = validator;
}

}  // namespace quorvel
