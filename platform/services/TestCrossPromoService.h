#pragma once

#include "platform/Behaviour.h"

namespace quorvel {

class SceneObject;

// Local stand-in for the service that would fill the cross-promotion slot: shows a card for a
// promoted game while the slot is shown and writes each change to the event sink with
// "service":"crosspromo".
class TestCrossPromoService : public Behaviour {
  public:
    SceneObject* card = nullptr;

    void Display(bool shown);
    bool displaying() const { return displaying_; }

  private:
    bool displaying_ = false;
};

}  // namespace quorvel
