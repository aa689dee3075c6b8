#pragma once

#include <string>
#include <vector>

#include "platform/SceneObject.h"

namespace quorvel {

// Looks scene objects up by path below the canvas for the composition root. Two kinds of
// reference are told apart:
//  - what the layout must provide: find(path) and find.Get<T>(path). Every one that is missing
//    is remembered, so start-up stops naming them all instead of running with a dead button.
//  - screens not built yet: find.NotBuiltYet(name). Wired when the layout has one; until then
//    it is listed as expected-absent and is no fault.
class SceneFinder {
  public:
    explicit SceneFinder(SceneObject& canvas) : canvas_(canvas) {}

    SceneObject* operator()(const std::string& path) {
        SceneObject* o = canvas_.Find(path);
        if (!o) Miss(FirstAbsent(path));
        return o;
    }
    template <class T>
    T* Get(const std::string& path) {
        SceneObject* o = (*this)(path);
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (o && !c) Miss(path + " (lacks the component it needs)");
        return c;
    }

    SceneObject* NotBuiltYet(const std::string& screen) {
        SceneObject* o = canvas_.Find(screen);
        if (!o) notBuilt_.push_back(screen);
        return o;
    }

    // "a, b, c": the required objects the layout lacks; empty when none.
    std::string missing() const {
        std::string all;
        for (const std::string& m : missing_) all += (all.empty() ? "" : ", ") + m;
        return all;
    }
    const std::vector<std::string>& notBuilt() const { return notBuilt_; }
    SceneObject& canvas() { return canvas_; }

  private:
    // A renamed panel is named once, not once for every object wired below it.
    std::string FirstAbsent(const std::string& path) const {
        for (size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            if (!canvas_.Find(path.substr(0, slash))) return path.substr(0, slash);
        return path;
    }
    void Miss(const std::string& what) {
        for (const std::string& m : missing_)
            if (m == what) return;
        missing_.push_back(what);
    }

    SceneObject& canvas_;
    std::vector<std::string> missing_;
    std::vector<std::string> notBuilt_;
};

}  // namespace quorvel
