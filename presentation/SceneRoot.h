#pragma once

namespace quorvel {

class SceneObject;

// The loaded scene, for the services that create or look up objects on their own (the tween
// engine, single instances). The composition root sets it once; tests set their own.
class SceneRoot {
  public:
    static void Set(SceneObject& root);
    // Null until set, or once that root is destroyed.
    static SceneObject* Get();
};

}  // namespace quorvel
