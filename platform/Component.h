#pragma once

#include <cstdint>

namespace quorvel {

class SceneObject;
class Transform;

// What the engine's per-frame walks need to know of a component, without a type look-up.
enum class ComponentKind : uint8_t { Other, Image, Label, Button, Behaviour, ClipRect };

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
    ComponentKind kind() const { return kind_; }

    // Called when the component's object becomes active or inactive in the hierarchy (and on
    // attach/detach while active). Behaviours forward these to their hooks.
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}

  protected:
    explicit Component(ComponentKind kind) : kind_(kind) {}

  private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    ComponentKind kind_ = ComponentKind::Other;
};

}  // namespace quorvel
