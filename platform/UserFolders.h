#pragma once

#include <string>

namespace quorvel {

class UserFolders {
  public:
    // The game's folder among the user's pictures: $XDG_PICTURES_DIR/Quorvel when that is an
    // absolute path, else ~/Pictures/Quorvel; "" when neither can be known.
    static std::string GamePictures();
};

}  // namespace quorvel
