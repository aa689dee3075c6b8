/*
 * Switches the card and records an event only when the state changes, so a first Display(false)
 * does neither.
 */
#include "platform/services/TestCrossPromoService.h"

#include "platform/SceneObject.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

void TestCrossPromoService::Display(bool shown) {
    if (shown == displaying_) return;
    displaying_ = shown;
    if (card) card->SetActive(shown);
    RecordServiceEvent({{"service", "crosspromo"}, {"event", shown ? "shown" : "hidden"}});
}

}  // namespace quorvel
