#include "engagement/AppReviewManager.h"

#include "platform/Log.h"
#include "platform/services/StoreReview.h"

namespace quorvel {

void AppReviewManager::RequestGooglePlayReview() {
    // One flow at a time: a second request while the store's form is up would stack another.
    if (!reviewManager || running_) return;
    running_ = true;
    reviewManager->RequestReviewFlow([this](const std::optional<StoreReview::ReviewInfo>& info) {
        if (!info) {
            running_ = false;
            Log::Info("Review: the store gave no review flow");
            return;
        }
        reviewManager->LaunchReviewFlow(*info, [this] { running_ = false; });
    });
}

}  // namespace quorvel
