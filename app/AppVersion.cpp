/*
 * Returns the version text compiled in as QUORVEL_VERSION.
 */
#include "app/AppVersion.h"

namespace quorvel {

const char* AppVersion() {
    return QUORVEL_VERSION;
}

}  // namespace quorvel
