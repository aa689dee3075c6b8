#pragma once

#include <string>

#include "platform/SceneObject.h"

namespace quorvel {

// Looks scene objects up by path below the canvas for the composition root, remembering the
// first one that is missing so that start-up can stop naming it.
class SceneFinder {
  public:
    explicit SceneFinder(SceneObject& canvas) : canvas_(canvas) {}

    SceneObject* operator()(const std::string& path) {
        SceneObject* o = canvas_.Find(path);
        if (!o && missing_.empty()) missing_ = path;
        return o;
    }
    template <class T>
    T* Get(const std::string& path) {
        SceneObject* o = (*this)(path);
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (o && !c && missing_.empty()) missing_ = path + " (lacks the component it needs)";
        return c;
    }
    const std::string& missing() const { return missing_; }
    SceneObject& canvas() { return canvas_; }

  private:
    SceneObject& canvas_;
    std::string missing_;
};

}  // namespace quorvel
