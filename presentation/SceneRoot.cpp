/*
 * Holds the current root in one file-local reference, replaced by each Set.
 */
#include "presentation/SceneRoot.h"

#include "platform/SceneObject.h"

namespace quorvel {

namespace {
ObjectRef root;
}

void SceneRoot::Set(SceneObject& newRoot) {
    root = &newRoot;
}

SceneObject* SceneRoot::Get() {
    return root.Get();
}

}  // namespace quorvel
