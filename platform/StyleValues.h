#pragma once

#include <optional>
#include <string_view>

#include "platform/Label.h"
#include "platform/Math.h"

namespace quorvel {

// The colour and alignment words every content file writes, read the same way for levels and
// layouts, so a value one accepts the other cannot refuse.
class StyleValues {
  public:
    // "#RRGGBB" or "#RRGGBBAA", hex digits in either case.
    static std::optional<Color> ParseColor(std::string_view text);
    // "TopLeft" ... "BottomRight", as the alignment is named in the content files.
    static std::optional<TextAlign> ParseAlignment(std::string_view text);
};

}  // namespace quorvel
