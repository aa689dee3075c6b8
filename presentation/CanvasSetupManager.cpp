#include "presentation/CanvasSetupManager.h"

#include <algorithm>
#include <cmath>

#include "presentation/Helpers.h"

namespace quorvel {

void CanvasSetupManager::Start() {
    StartCoroutine(SetupCanvas());
}

Coroutine CanvasSetupManager::SetupCanvas() {
    co_await Wait(0.1);  // the window has its final size by then
    Fit();
}

void CanvasSetupManager::Update() {
    if (!fitted_) return;
    if (Helpers::CanvasHeight() != fittedHeight_ || Helpers::GetTopSafeArea() != fittedTop_ ||
        Helpers::GetBottomSafeArea() != fittedBottom_)
        Fit();
}

void CanvasSetupManager::Fit() {
    fittedHeight_ = Helpers::CanvasHeight();
    fittedTop_ = Helpers::GetTopSafeArea();
    fittedBottom_ = Helpers::GetBottomSafeArea();
    fitted_ = true;
    ResizeCanvas(fittedHeight_);
    ApplyLayout(fittedHeight_, fittedTop_, fittedBottom_, Helpers::IsTablet());
}

void CanvasSetupManager::ResizeCanvas(float canvasHeight) {
    Transform& canvas = transform();
    if (canvas.size.y == canvasHeight) return;
    const Vec2 at = canvas.anchoredPosition();
    // The scene's root stands for the window, and the canvas fills it.
    if (Transform* window = canvas.parent()) window->size.y = canvasHeight;
    canvas.Resize({canvas.size.x, canvasHeight});
    canvas.SetAnchoredPosition(at);
}

void CanvasSetupManager::RememberDesign() {
    if (designRemembered_) return;
    designRemembered_ = true;
    SceneObject* panels[] = {headerPanel, puzzlePanel, footerPanel, mainMenuPanel,
                             hintPanel,   tabBarPanel, hintOverlays};
    for (size_t i = 0; i < std::size(panels); ++i) {
        if (!panels[i]) continue;
        designed_[i] = {panels[i], panels[i]->transform.anchoredPosition(),
                        panels[i]->transform.localScale};
    }
}

const CanvasSetupManager::Designed* CanvasSetupManager::DesignOf(const SceneObject* object) const {
    for (const Designed& d : designed_)
        if (object && d.object == object) return &d;
    return nullptr;
}

void CanvasSetupManager::KeepHintRowSize(float puzzleScale) {
    if (!hintPanel || puzzleScale <= 0 || puzzleScale >= 1) return;
    // The row stands on the card's lower edge and would shrink with it, to a few millimetres on
    // a 3:4 tablet: it keeps the phone's share of the width instead, growing up from its lower
    // edge so that it stays as clear of the answer below as it was. Both are still where the
    // layout put them.
    const float k = 1 / puzzleScale;
    Transform& hints = hintPanel->transform;
    const float designed = hints.localPosition.y;
    const float lifted = designed + hints.pivot.y * hints.size.y * hints.localScale.y * (k - 1);
    hints.localScale = hints.localScale * k;
    hints.localPosition.y = lifted;
    // The tutorials' arrows and bubbles point at the buttons: they grow about the row with it.
    if (hintOverlays) {
        Transform& t = hintOverlays->transform;
        t.localScale = t.localScale * k;
        t.localPosition.y = lifted - k * (designed - t.localPosition.y);
    }
}

void CanvasSetupManager::ApplyLayout(float H, float T, float B, bool tablet) {
    RememberDesign();
    // Places a panel's anchored y at its designed y plus dy; x stays where it is (screens slide).
    auto placeY = [this](SceneObject* panel, float dy) -> Transform* {
        const Designed* d = DesignOf(panel);
        if (!d) return nullptr;
        Transform& t = panel->transform;
        t.SetAnchoredPosition({t.anchoredPosition().x, d->anchored.y + dy});
        t.localScale = d->scale;
        return &t;
    };

    if (Transform* header = placeY(headerPanel, -T)) {
        header->localPosition.x = 0;
        header->localPosition.z = 0;
    }
    placeY(tabBarPanel, B);
    placeY(mainMenuPanel, -T);
    placeY(hintPanel, 0);
    placeY(hintOverlays, 0);

    const float A = H - T - B;
    const float S = kPhoneRoomBelowPuzzle;
    // A tall phone gives the footer up to 100 more and centres the puzzle in the rest.
    const bool tallPhone = A > 1900 && !tablet;
    const float E = tallPhone ? std::min(A - 1900, 100.0f) : 0.0f;
    if (Transform* puzzle = placeY(puzzlePanel, 0)) {
        const float x = puzzle->anchoredPosition().x;
        if (tallPhone) {
            puzzle->SetAnchoredPosition({x, -300 - T - 0.5f * (A - S - 300 - E - 800)});
        } else {
            puzzle->SetAnchoredPosition({x, -300 - T});
            const float scale =
                tablet ? (A - kTabletKeysRoom - 300) / kPuzzleDepth : (A - S - 300) / 800;
            puzzle->localScale = Vec3::One() * std::min(scale, 1.0f);
            if (tablet) KeepHintRowSize(puzzle->localScale.x);
        }
    }

    if (const Designed* d = DesignOf(footerPanel)) {
        Transform& footer = footerPanel->transform;
        const Vec2 at = footer.anchoredPosition();
        const Vec2 up{at.x, d->anchored.y + B + E};
        // The first fitting raises it; later ones move it only if it was up (or would now stand
        // too high), so a footer dropped for a menu stays out of sight.
        const bool wasUp = footerUp_ && std::fabs(at.y - footerUp_->y) < 0.5f;
        if (!footerUp_ || wasUp || at.y > up.y) footer.SetAnchoredPosition(up);
        footerUp_ = up;
    }

    if (!setupReported_) {
        setupReported_ = true;
        if (onSetupComplete && footerPanel) {
            const Vec2 f = footerPanel->transform.anchoredPosition();
            onSetupComplete({f.x, f.y, 0});
        }
    }
    onCanvasChanged();
}

}  // namespace quorvel
