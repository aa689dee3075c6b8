/*
 * Compares the present value with the wanted one before writing. The Component overload only adds
 * a null check and hands over to the SceneObject one.
 */
#include "presentation/UpdateExtension.h"

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"

namespace quorvel {

void UpdateActive(SceneObject& object, bool isActive) {
    if (object.activeSelf() != isActive) object.SetActive(isActive);
}

void UpdateActive(Component* c, bool isActive) {
    if (c) UpdateActive(c->object(), isActive);
}

void UpdateText(Label& label, const std::string& text) {
    if (label.text != text) label.text = text;
}

}  // namespace quorvel
