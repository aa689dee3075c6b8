/*
 * Passes the game's fixed texts and store address to the platform's share sheet; without a sheet,
 * the caller's callback still gets a NotCompleted result.
 */
#include "engagement/ShareManager.h"

#include <utility>

#include "platform/Log.h"

namespace quorvel {

void ShareManager::SendShare() {
    SendShare(nullptr);
}

void ShareManager::SendShare(ShareSheet::Done done) {
    if (!shareSheet) {
        Log::Error("Share: no share sheet on this device");
        if (done) done(ShareSheet::Result::NotCompleted, "");
        return;
    }
    shareSheet->Share({kSubject, kText, appStoreURL}, std::move(done));
}

}  // namespace quorvel
