#include "presentation/ButtonBehaviour.h"

#include "platform/Button.h"
#include "platform/Transform.h"

namespace quorvel {

namespace {

void CollectDescendants(SceneObject& object, std::vector<ObjectRef>& out) {
    for (size_t i = 0; i < object.childCount(); ++i) {
        SceneObject* child = object.child(i);
        if (child->destroyed()) continue;
        out.emplace_back(child);
        CollectDescendants(*child, out);
    }
}

}  // namespace

ButtonBehaviour& ButtonBehaviour::AddTo(Button& button, float offset) {
    auto& look = button.object().AddComponent<ButtonBehaviour>();
    look.downStateYOffest = offset;
    // Both live on the same object, so the handlers never outlive the behaviour.
    button.onPointerDown.Add([&look] { look.OnPressDown(); });
    button.onPointerUp.Add([&look] { look.OnPressUp(); });
    return look;
}

bool ButtonBehaviour::Interactable() const {
    const Button* button = object().GetComponent<Button>();
    return !button || button->interactable;
}

void ButtonBehaviour::OnPressDown() {
    if (isPressedDown || !Interactable()) return;
    isPressedDown = true;
    movedDown_.clear();
    CollectDescendants(object(), movedDown_);
    appliedOffset_ = downStateYOffest;
    for (const ObjectRef& ref : movedDown_)
        if (SceneObject* o = ref.Get()) o->transform.localPosition.y -= appliedOffset_;
}

void ButtonBehaviour::OnPressUp() {
    // Released even if the button was switched off while held: its content must not stay down.
    if (!isPressedDown) return;
    isPressedDown = false;
    for (const ObjectRef& ref : movedDown_)
        if (SceneObject* o = ref.Get()) o->transform.localPosition.y += appliedOffset_;
    movedDown_.clear();
}

}  // namespace quorvel
