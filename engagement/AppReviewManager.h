#pragma once

#include "platform/Behaviour.h"

namespace quorvel {

class StoreReview;

// Hands a happy player over to the store's own review flow. Whether the store shows its form is
// the store's business, so the outcome is not examined; a failed request ends quietly.
class AppReviewManager : public Behaviour {
  public:
    StoreReview* reviewManager = nullptr;

    void RequestGooglePlayReview();
    bool reviewRunning() const { return running_; }

  private:
    bool running_ = false;
};

}  // namespace quorvel
