#include "platform/UserFolders.h"

#include <cstdlib>

namespace quorvel {

std::string UserFolders::GamePictures() {
    // A relative setting is not a folder by the desktop's rules: it is ignored, as by others.
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures && pictures[0] == '/') return std::string(pictures) + "/Quorvel";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/Pictures/Quorvel";
    return "";
}

}  // namespace quorvel
