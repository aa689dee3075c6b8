#pragma once

#include <string>

namespace quorvel {

class Component;
class Label;
class SceneObject;

// For per-frame updates: write only on a change, so an unchanged label keeps its cached texture
// and an unchanged object fires no enable/disable hooks.
void UpdateActive(SceneObject& object, bool isActive);
// The object that carries c; nothing when the layout has no such part.
void UpdateActive(Component* c, bool isActive);
void UpdateText(Label& label, const std::string& text);

}  // namespace quorvel
