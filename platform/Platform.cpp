/*
 * Holds the one shared Platform, constructed on the first Get() call.
 */
#include "platform/Platform.h"

namespace quorvel {

Platform& Platform::Get() {
    static Platform platform;
    return platform;
}

}  // namespace quorvel
