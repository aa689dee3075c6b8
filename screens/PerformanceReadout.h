#pragma once

#include "platform/Behaviour.h"

namespace quorvel {

class Label;

// The debug panel's frame figures: average frame time and rate over the last quarter second
// and the number of scene objects.
class PerformanceReadout : public Behaviour {
  public:
    static constexpr float PERIOD = 0.25f;
    Label* text = nullptr;

    void Update() override;

  private:
    float elapsed_ = 0;
    int frames_ = 0;
};

}  // namespace quorvel
