#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace quorvel {

class SceneObject;
class Image;
class Label;
class Button;
class ClipRect;
class ParticleEffect;
class DragHandler;

// A weak reference that notices destruction: Get() is null once the object is destroyed, even
// before its memory is reclaimed at the end of the frame.
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(SceneObject* object);  // NOLINT: converting on purpose, like an engine handle
    SceneObject* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    SceneObject* operator->() const { return Get(); }
    bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }

  private:
    std::weak_ptr<SceneObject> ref_;
};

class SceneObject : public std::enable_shared_from_this<SceneObject> {
  public:
    // Objects are owned by their parent; a root is owned by whoever holds the returned pointer.
    static std::shared_ptr<SceneObject> CreateRoot(std::string name);
    // Creates a child at the end of the parent's children.
    static SceneObject& Create(std::string name, SceneObject& parent);

    explicit SceneObject(std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    Transform transform{*this};

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* child(size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    size_t childCount() const { return children_.size(); }
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    // Moves the object under another parent (appended last); keeps the world position when asked.
    void SetParent(SceneObject& newParent, bool worldPositionStays = false);

    // Child by name, or by a '/'-separated path of names below this object.
    SceneObject* Find(std::string_view path) const;
    // First object with this name anywhere below (depth first), inactive ones included.
    SceneObject* FindDeep(std::string_view name) const;

    // Marks the object and its subtree destroyed at once; the memory goes at the end of the frame.
    void Destroy();
    bool destroyed() const { return destroyed_; }
    // Frees destroyed children (called by the frame loop once a frame).
    void PurgeDestroyed();

    // Deep copy of this object, its subtree and every component that can clone itself, placed
    // as the last child of the parent.
    SceneObject& Clone(SceneObject& parent) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectComponents<T>(found, includeInactive, true);
        return found.empty() ? nullptr : found.front();
    }
    // This object's and every descendant's components of type T, in hierarchy order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectComponents<T>(found, includeInactive, false);
        return found;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The first component of each kind the engine walks for every frame, found without a type
    // look-up (components are never removed, so these stay valid).
    Image* image() const { return image_; }
    Label* label() const { return label_; }
    Button* button() const { return button_; }
    ClipRect* clipRect() const { return clipRect_; }
    ParticleEffect* particles() const { return particles_; }
    // The first component that takes drags, and that component (for its enabled flag).
    DragHandler* dragHandler() const { return dragHandler_; }
    const Component* dragHandlerComponent() const { return dragHandlerComponent_; }

    // Changes whenever any scene gains, loses, reorders, shows or hides an object or gains a
    // component: what was collected from a tree under an older value may be out of date.
    static uint64_t structureVersion() { return structureVersion_; }
    // Scene objects alive in the process (destroyed ones count until they are freed).
    static size_t liveCount() { return liveCount_; }

  private:
    void Attach(std::unique_ptr<Component> component);
    void NotifyActivation(bool nowActive);
    template <class T>
    bool CollectComponents(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
        if (destroyed_ || (!includeInactive && !active_)) return false;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
                if (firstOnly) return true;
            }
        for (auto& child : children_)
            if (child->CollectComponents<T>(out, includeInactive, firstOnly)) return true;
        return false;
    }

    static void Changed() { ++structureVersion_; }
    static inline uint64_t structureVersion_ = 0;
    static inline size_t liveCount_ = 0;

    bool active_ = true;
    bool destroyed_ = false;
    bool purgePending_ = false;  // on a root: something below was destroyed since the last purge
    SceneObject* parent_ = nullptr;
    Image* image_ = nullptr;
    Label* label_ = nullptr;
    Button* button_ = nullptr;
    ClipRect* clipRect_ = nullptr;
    ParticleEffect* particles_ = nullptr;
    DragHandler* dragHandler_ = nullptr;
    const Component* dragHandlerComponent_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Components that a clone should carry implement this.
class Cloneable {
  public:
    virtual ~Cloneable() = default;
    virtual void CloneInto(SceneObject& target) const = 0;
};

}  // namespace quorvel
