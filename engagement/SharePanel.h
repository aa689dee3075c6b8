#pragma once

#include "platform/Behaviour.h"

namespace quorvel {

class Button;
class GameController;
class SceneObject;
class ShareManager;
class SoundManager;

// The prompt at a fixed level that pays coins for sharing the game: each share completed from
// it pays once and closes it; a share backed out of pays nothing and leaves it open.
class SharePanel : public Behaviour {
  public:
    static constexpr float kPopInTime = 0.46f;

    // Scene references.
    GameController* gameController = nullptr;
    ShareManager* shareManager = nullptr;
    SoundManager* soundManager = nullptr;
    SceneObject* panelImage = nullptr;  // the dialog body that pops in
    Button* shareButton = nullptr;
    Button* closeButton = nullptr;

    void Start() override;
    void OnEnable() override;

    void ShareButtonPressed();
    void CloseButtonPressed();
    bool sharing() const { return sharing_; }
    // Completed shares paid for since the game started.
    int paidShares() const { return paidShares_; }

  private:
    void Hide();
    bool sharing_ = false;
    int paidShares_ = 0;
};

}  // namespace quorvel
