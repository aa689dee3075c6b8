/*
 * Keeps a tree of named objects in which parents own their children through shared pointers and
 * children point back with raw ones. Removal takes two steps: Destroy marks a subtree, so lookups
 * and ObjectRef treat it as gone at once, and a later PurgeDestroyed drops it from the child
 * lists. Activation hooks depend on the state of the whole parent chain, not just an object's own
 * flag. Edits to the tree also bump a shared version counter, which tells holders of collected
 * results to collect again.
 */
#include "platform/SceneObject.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/ClipRect.h"
#include "platform/DragHandler.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ParticleEffect.h"

namespace quorvel {

ObjectRef::ObjectRef(SceneObject* object) {
    if (object) ref_ = object->weak_from_this();
}

SceneObject* ObjectRef::Get() const {
    // The lock lasts only for this call, so the returned pointer owns nothing and should not be
    // kept across frames.
    auto locked = ref_.lock();
    // The owner keeps it alive until the end of the frame; destroyed means gone already.
    return locked && !locked->destroyed() ? locked.get() : nullptr;
}

std::shared_ptr<SceneObject> SceneObject::CreateRoot(std::string name) {
    return std::make_shared<SceneObject>(std::move(name));
}

SceneObject& SceneObject::Create(std::string name, SceneObject& parent) {
    auto child = std::make_shared<SceneObject>(std::move(name));
    child->parent_ = &parent;
    parent.children_.push_back(child);
    Changed();
    return *child;
}

SceneObject::SceneObject(std::string name_) : name(std::move(name_)) {
    ++liveCount_;
}

SceneObject::~SceneObject() {
    --liveCount_;
    Changed();
    // Children hold a raw pointer back to us; clear it before they may outlive us via a ref.
    for (auto& c : children_) c->parent_ = nullptr;
}

// One inactive or destroyed ancestor is enough to make the object inactive, whatever its own flag
// says.
bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    // Under an inactive parent the flag flips silently, because the effective state stays inactive
    // and no hook is due.
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    // Off hooks run before the flag changes and on hooks after it, so activeInHierarchy() is still
    // true for this object when either kind starts.
    if (!active && parentActive) NotifyActivation(false);
    active_ = active;
    Changed();
    if (active && parentActive) NotifyActivation(true);
}

// Walks the subtree that changes activity with this object (inactive children keep their state).
void SceneObject::NotifyActivation(bool nowActive) {
    if (destroyed_) return;
    for (auto& c : components_) {
        if (nowActive)
            c->OnActivated();
        else
            c->OnDeactivated();
    }
    // Indexing with a fresh size check survives a hook that changes the list, where an iterator
    // could dangle.
    for (size_t i = 0; i < children_.size(); ++i) {
        auto child = children_[i];  // a hook may reparent or destroy
        if (child->active_) child->NotifyActivation(nowActive);
    }
}

int SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    int cur = siblingIndex();
    auto self = s[cur];
    s.erase(s.begin() + cur);
    // Clamped after the removal, so the last valid slot is the shortened size: moving A in A, B, C
    // to index 5 clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, self);
    Changed();
}

void SceneObject::SetParent(SceneObject& newParent, bool worldPositionStays) {
    if (&newParent == parent_) return;
    for (const SceneObject* p = &newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world placement has to be read while the old parent chain still applies.
    Vec3 world = transform.position();
    Vec3 euler = transform.eulerAngles();
    // Holds a reference of its own, since erasing the old parent's entry could otherwise free the
    // object midway.
    std::shared_ptr<SceneObject> self = shared_from_this();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), self), s.end());
    }
    parent_ = &newParent;
    newParent.children_.push_back(self);
    Changed();
    if (worldPositionStays) {
        transform.SetPosition(world);
        transform.SetEulerAngles(euler);
    }
}

// Takes one path segment per pass: "A/B" looks for A here, then B below A. An empty path returns
// this object and a missing name returns null. Among children with equal names only the first is
// followed, even if a later one holds the rest of the path.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : cur->children_)
            if (!c->destroyed_ && c->name == part) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::FindDeep(std::string_view wanted) const {
    for (auto& c : children_) {
        if (c->destroyed_) continue;
        if (c->name == wanted) return c.get();
        // A match deep under an earlier child wins over a later direct child.
        if (auto* found = c->FindDeep(wanted)) return found;
    }
    return nullptr;
}

void SceneObject::Destroy() {
    if (destroyed_) return;
    // Hooks run before the mark is set, because NotifyActivation skips destroyed objects.
    if (activeInHierarchy()) NotifyActivation(false);
    destroyed_ = true;
    Changed();
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    // Only the root's flag is tested by PurgeDestroyed, so the mark has to climb all the way up.
    root->purgePending_ = true;
    // Each child now has a destroyed ancestor and counts as inactive, so its off hooks do not run
    // a second time.
    for (auto& c : children_) c->Destroy();
}

void SceneObject::PurgeDestroyed() {
    // A frame without destructions need not walk the tree.
    if (!parent_) {
        if (!purgePending_) return;
        purgePending_ = false;
    }
    std::erase_if(children_, [](const std::shared_ptr<SceneObject>& c) {
        if (c->destroyed_) {
            // A reference held elsewhere may keep the child alive, and it must not point at a
            // parent that can go first.
            c->parent_ = nullptr;
            return true;
        }
        return false;
    });
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->PurgeDestroyed();
}

SceneObject& SceneObject::Clone(SceneObject& parent) const {
    SceneObject& copy = Create(name, parent);
    copy.tag = tag;
    // Copied before the components, so that Attach sees the right state and an inactive copy runs
    // no activation hooks.
    copy.active_ = active_;
    copy.transform.localPosition = transform.localPosition;
    copy.transform.localEulerAngles = transform.localEulerAngles;
    copy.transform.localScale = transform.localScale;
    copy.transform.size = transform.size;
    copy.transform.pivot = transform.pivot;
    copy.transform.anchor = transform.anchor;
    copy.transform.stretch = transform.stretch;
    // Components are copied before the children, so CloneInto cannot yet find the copied subtree
    // below its target.
    for (auto& c : components_)
        if (auto* cl = dynamic_cast<const Cloneable*>(c.get())) cl->CloneInto(copy);
    for (auto& child : children_)
        if (!child->destroyed_) child->Clone(copy);
    return copy;
}

// Takes ownership and caches the first component of each kind; later ones are still stored but do
// not replace the cached pointer.
void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component* raw = component.get();
    switch (raw->kind()) {
        case ComponentKind::Image:
            if (!image_) image_ = static_cast<Image*>(raw);
            break;
        case ComponentKind::Label:
            if (!label_) label_ = static_cast<Label*>(raw);
            break;
        case ComponentKind::Button:
            if (!button_) button_ = static_cast<Button*>(raw);
            break;
        case ComponentKind::ClipRect:
            if (!clipRect_) clipRect_ = static_cast<ClipRect*>(raw);
            break;
        default:
            break;
    }
    // Looked up once here, so no frame needs to ask a component's type.
    if (!particles_)
        if (auto* effect = dynamic_cast<ParticleEffect*>(raw)) particles_ = effect;
    if (!dragHandler_)
        if (auto* handler = dynamic_cast<DragHandler*>(raw)) {
            dragHandler_ = handler;
            // The same object seen as a Component, kept because a DragHandler pointer alone does
            // not give access to that side.
            dragHandlerComponent_ = raw;
        }
    Changed();
    components_.push_back(std::move(component));
    // Runs last, so the hook already finds its owner set and the component in the list.
    if (activeInHierarchy()) raw->OnActivated();
}

}  // namespace quorvel
