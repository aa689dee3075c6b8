#pragma once

#include "platform/Component.h"

namespace quorvel {

// Clips the object's children to its rectangle: what lies outside is neither drawn nor hit.
// Clips nest (a child clip cuts within its parent's); a turned rectangle clips to its upright
// bounds.
class ClipRect : public Component {
  public:
    ClipRect() : Component(ComponentKind::ClipRect) {}
};

}  // namespace quorvel
