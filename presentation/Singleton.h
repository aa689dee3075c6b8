#pragma once

#include "platform/SceneObject.h"
#include "presentation/SceneRoot.h"

namespace quorvel {

// One globally reachable instance of a component type T (derive T from Singleton<T>). The
// newest instance made is the one remembered; when it is gone, the scene is searched again.
template <class T>
class Singleton {
  public:
    static T* i() {
        if (!Live()) {
            _instance = nullptr;
            if (SceneObject* root = SceneRoot::Get())
                _instance = root->GetComponentInChildren<T>(/*includeInactive=*/true);
        }
        return static_cast<T*>(_instance);
    }

  protected:
    // Kept as the base: T is not built yet while this constructor runs.
    Singleton() { _instance = this; }
    ~Singleton() {
        if (_instance == this) _instance = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

  private:
    // A destroyed object keeps its memory until the end of the frame; it no longer counts.
    static bool Live() { return _instance && !static_cast<T*>(_instance)->object().destroyed(); }

    static inline Singleton* _instance = nullptr;
};

}  // namespace quorvel
