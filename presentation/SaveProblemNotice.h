#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/KeyValueStore.h"

namespace quorvel {

class Label;
class SceneObject;

// Tells the player, once each time it starts, that the save has stopped reaching the disk: a
// banner at the top for a few seconds, over whatever is shown, catching no taps. The store
// keeps the progress queued meanwhile; this only says so.
class SaveProblemNotice : public Behaviour {
  public:
    SceneObject* banner = nullptr;
    Label* text = nullptr;
    float showSeconds = 6;

    static std::string MessageFor(KeyValueStore::WriteProblem problem);
    void Update() override;

  private:
    int told_ = 0;  // the store's failure count already told
    float shownFor_ = 0;
};

}  // namespace quorvel
