/*
 * Follows the owner pointer, so the component must already be attached.
 */
#include "platform/Component.h"

#include "platform/SceneObject.h"

namespace quorvel {

Transform& Component::transform() const {
    return owner_->transform;
}

}  // namespace quorvel
