#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorvel {

// The store's in-app review flow: first a request for a review flow, then, with what the request
// gave, the flow itself, which the store may or may not show. Its outcome is not reported.
class StoreReview {
  public:
    struct ReviewInfo {
        std::string token;
    };
    // Nothing when the request failed.
    using RequestDone = std::function<void(const std::optional<ReviewInfo>&)>;

    virtual ~StoreReview() = default;
    virtual void RequestReviewFlow(RequestDone done) = 0;
    // done runs once, when the flow is over.
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) = 0;
};

}  // namespace quorvel
