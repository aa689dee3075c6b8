#include "play/FooterPanel.h"

#include <cmath>

#include "platform/Time.h"
#include "play/GameController.h"
#include "play/KeyboardObject.h"

namespace quorvel {

namespace {

// Steps from `from` toward `to` by at most `maxStep`, landing exactly on it.
Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
    Vec2 d = to - from;
    float length = std::hypot(d.x, d.y);
    if (length <= maxStep || length == 0) return to;
    return from + d * (maxStep / length);
}

}  // namespace

void FooterPanel::Update() {
    // Until the canvas is fitted the raised position is not known.
    if (!gameController || !keyboard || !keyboard->setupIsComplete) return;
    Transform& t = transform();
    Vec2 at = t.anchoredPosition();
    const float step = kSpeed * Time::deltaTime;
    switch (gameController->gameState) {
        case GameState::MainMenu:
        case GameState::LevelSelect:
        case GameState::LevelComplete:
            if (at.y > kHiddenY) t.SetAnchoredPosition(MoveTowards(at, {0, kHiddenY}, step));
            break;
        case GameState::Game:
        case GameState::Hint:
            if (at.y < footerPanelUpPosition.y)
                t.SetAnchoredPosition(MoveTowards(at, footerPanelUpPosition, step));
            break;
        default:
            break;  // paying out or loading: stay put
    }
}

}  // namespace quorvel
