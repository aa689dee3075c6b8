/*
 * Waits 0.2 seconds, then shows or hides the banner; does nothing without adverts.
 */
#include "screens/BannerAfterASlide.h"

namespace quorvel {

Coroutine BannerAfterASlide(IBannerAdverts* adverts, bool shown) {
    co_await Wait(0.2);
    if (!adverts) co_return;
    if (shown)
        adverts->ShowBannerAd();
    else
        adverts->HideBannerAd();
}

}  // namespace quorvel
