#pragma once

#include <string>

#include "platform/Component.h"

namespace quorvel {

// Plays one clip; playing it again restarts it. Players of different clips overlap.
class AudioPlayer : public Component {
  public:
    std::string clip;  // path under assets/
    void Play();
    void Stop();
    int channel = -1;
};

}  // namespace quorvel
