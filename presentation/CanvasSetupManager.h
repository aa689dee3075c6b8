#pragma once

#include <functional>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace quorvel {

// Fits the one portrait canvas to the device once at start: moves the bars clear of the unsafe
// strips, shrinks the hint panel on tablets, and places and scales the puzzle for the height
// that is left.
class CanvasSetupManager : public Behaviour {
  public:
    SceneObject* vantorManager = nullptr;  // kept for the scene's shape; not used here
    SceneObject* headerPanel = nullptr;
    SceneObject* puzzlePanel = nullptr;
    SceneObject* footerPanel = nullptr;
    SceneObject* mainMenuPanel = nullptr;
    SceneObject* hintPanel = nullptr;
    SceneObject* tabBarPanel = nullptr;

    // Told the footer's raised position once the layout is final; the composition root passes
    // it on to the footer and keyboard and starts the puzzle's entry.
    std::function<void(Vec3 footerPanelUpPosition)> onSetupComplete;

    void Start() override;
    Coroutine SetupCanvas();
    // The layout step alone, for a canvas of height H (tests call it directly).
    void ApplyLayout(float canvasHeight, float topSafeArea, float bottomSafeArea, bool tablet);
};

}  // namespace quorvel
