#include "core/Constants.h"

namespace quorvel {

// The translucent alphas were chosen to be exact in 8-bit colour; a retune must keep them so.
static_assert(Constants::LEVEL_STAR_EMPTY_COLOR.a == 102 / 255.0f);
static_assert(Constants::BUTTON_DISABLED_GREEN_COLOR.a == 102 / 255.0f);
static_assert(Constants::LEVEL_PACK_RED_DARK_COLOR.a == 153 / 255.0f);

}  // namespace quorvel
