/*
 * Polls the store's failure count each frame, opens the banner when the count has grown and closes
 * it once its time is up.
 */
#include "presentation/SaveProblemNotice.h"

#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

std::string SaveProblemNotice::MessageFor(KeyValueStore::WriteProblem problem) {
    switch (problem) {
        case KeyValueStore::WriteProblem::DiskFull:
            return "Your progress cannot be saved: the disk is full";
        case KeyValueStore::WriteProblem::InUse:
            return "Your progress cannot be saved: another program is using the save";
        case KeyValueStore::WriteProblem::Refused:
            return "Your progress cannot be saved: the disk refuses to write it";
        case KeyValueStore::WriteProblem::None:
            break;
    }
    return "";
}

void SaveProblemNotice::Update() {
    const KeyValueStore* store = Platform::Get().store;
    if (!store || !banner) return;
    // The count marks a new failure, since the problem itself may last: with told_ at 1 and a
    // count still at 1 the banner stays closed, and a count of 2 opens it again. Several failures
    // between two frames give one notice.
    if (store->writeProblemCount() > told_ &&
        store->writeProblem() != KeyValueStore::WriteProblem::None) {
        told_ = store->writeProblemCount();
        if (text) UpdateText(*text, MessageFor(store->writeProblem()));
        UpdateActive(*banner, true);
        // A new failure while the banner is up starts its time again.
        shownFor_ = 0;
        return;
    }
    if (!banner->activeSelf()) return;
    // Real seconds: a paused or sped-up game still shows it as long.
    shownFor_ += Time::unscaledDeltaTime;
    if (shownFor_ >= showSeconds) UpdateActive(*banner, false);
}

}  // namespace quorvel
