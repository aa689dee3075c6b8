/*
 * Slides the keyboard bar between its raised place and hiddenDrop below it as the controller's
 * state enters or leaves play, once the canvas fitting has set that place.
 */
#include "core/FooterPanel.h"

#include "core/GameController.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

void FooterPanel::SetUpPosition(Vec3 localPosition) {
    footerPanelUpPosition = localPosition;
    placed_ = true;
}

void FooterPanel::Update() {
    if (!gameController || !placed_) return;
    GameState s = gameController->gameState;
    bool wantUp = s == GameState::Game || s == GameState::Hint || s == GameState::LevelComplete;
    if (wantUp == up_) return;
    up_ = wantUp;
    Vec3 to = footerPanelUpPosition;
    if (!wantUp) to.y -= hiddenDrop;
    // A slide still heading for the other place would compete with this one.
    RemoveAllAnimations(transform());
    MoveLocalPosTo(transform(), to, 0.4f, 0, AnimationTiming::EaseOut);
}

}  // namespace quorvel
