#pragma once

namespace quorvel {

// What the ads manager asks of the screens that sell the no-ads entitlement. The settings and
// store screens implement these; a missing one is simply not called.

class IRemoveAdsButtonOwner {
  public:
    virtual ~IRemoveAdsButtonOwner() = default;
    virtual void HideRemoveAdsButton() = 0;
};

class IStoreItems {
  public:
    virtual ~IStoreItems() = default;
    virtual void ArrangeStoreItems() = 0;
};

}  // namespace quorvel
