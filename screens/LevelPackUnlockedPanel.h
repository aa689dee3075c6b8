#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace quorvel {

class SoundManager;

// The card that tells the player a pack bought with coins is open: its name, and OK.
class LevelPackUnlockedPanel : public Behaviour {
  public:
    SoundManager* soundManager = nullptr;
    Image* dialogBackImage = nullptr;
    Label* levelPackNameText = nullptr;
    Button* okayButton = nullptr;

    static constexpr float GROW_TIME = 0.36f;
    static constexpr float SETTLE_TIME = 0.06f;
    static constexpr float OVERSHOOT = 1.06f;

    void Start() override;
    void Show(const std::string& levelPackName);
    void OkayButtonPressed();
};

}  // namespace quorvel
