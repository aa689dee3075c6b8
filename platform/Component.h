#pragma once

namespace quorvel {

class SceneObject;
class Transform;

// Anything attached to a scene object: drawables, widgets and game behaviours.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *owner_; }
    Transform& transform() const;
    bool enabled = true;

    // Called when the component's object becomes active or inactive in the hierarchy (and on
    // attach/detach while active). Behaviours forward these to their hooks.
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}

  private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
};

}  // namespace quorvel
