#pragma once

#include "platform/Coroutine.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

// A panel sliding in hides the banner, one sliding out for a level brings it back, each a moment
// into the slide so the banner never flickers over a panel still on its way.
Coroutine BannerAfterASlide(IBannerAdverts* adverts, bool shown);

}  // namespace quorvel
