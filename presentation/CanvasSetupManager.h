#pragma once

#include <functional>
#include <optional>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Signal.h"

namespace quorvel {

// Fits the portrait canvas to the window: the canvas takes the window's height (1080 units wide,
// as tall as its shape gives), the bars move clear of the unsafe strips, and the puzzle is
// placed and scaled for the height that is left (on a tablet its hint row keeps the phone's
// size). It fits once at start and again whenever the window's shape or unsafe strips change;
// every fitting starts from the layout's own positions, so fitting twice changes nothing.
class CanvasSetupManager : public Behaviour {
  public:
    SceneObject* vantorManager = nullptr;  // kept for the scene's shape; not used here
    SceneObject* headerPanel = nullptr;
    SceneObject* puzzlePanel = nullptr;
    SceneObject* footerPanel = nullptr;
    SceneObject* mainMenuPanel = nullptr;
    SceneObject* hintPanel = nullptr;
    SceneObject* tabBarPanel = nullptr;
    SceneObject* hintOverlays = nullptr;  // the tutorials that point at the hint row

    // Told the footer's raised position once the first layout is final; the composition root
    // passes it on to the footer and keyboard and starts the puzzle's entry.
    std::function<void(Vec3 footerPanelUpPosition)> onSetupComplete;
    // After every fitting, the first included: screens lay themselves out again for the canvas.
    Signal<> onCanvasChanged;

    // A phone keeps this much below the puzzle card for the answer and the keys.
    static constexpr float kPhoneRoomBelowPuzzle = 800;
    // A tablet's short canvas is filled exactly: the puzzle panel, which holds the hint row and
    // the answer rows under its card and is this deep with three rows of answer, shrinks until
    // it ends this high above the bottom edge, just above the tablet's keys.
    static constexpr float kPuzzleDepth = 1090;
    static constexpr float kTabletKeysRoom = 396;

    void Start() override;
    // Follows the window once the first fitting is done.
    void Update() override;
    Coroutine SetupCanvas();
    // Resizes the canvas to the window and lays it out; the screens are told.
    void Fit();
    // The canvas takes this height; what is pinned to its edges moves with them.
    void ResizeCanvas(float canvasHeight);
    // The layout step alone, for a canvas of height H (tests call it directly).
    void ApplyLayout(float canvasHeight, float topSafeArea, float bottomSafeArea, bool tablet);

    bool fitted() const { return fitted_; }
    // The raised footer's anchored position of the latest layout.
    Vec2 footerPanelUpPosition() const { return footerUp_.value_or(Vec2{}); }

  private:
    // Where the layout put a panel before any fitting moved it.
    struct Designed {
        SceneObject* object = nullptr;
        Vec2 anchored{};
        Vec3 scale = Vec3::One();
    };
    void RememberDesign();
    // On a tablet: the hint row, and what points at it, undo the puzzle's shrinking.
    void KeepHintRowSize(float puzzleScale);
    const Designed* DesignOf(const SceneObject* object) const;

    bool fitted_ = false;
    bool setupReported_ = false;
    bool designRemembered_ = false;
    Designed designed_[7];
    std::optional<Vec2> footerUp_;
    // What the last fitting was for.
    float fittedHeight_ = 0, fittedTop_ = 0, fittedBottom_ = 0;
};

}  // namespace quorvel
