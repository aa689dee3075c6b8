#include "presentation/CanvasSetupManager.h"

#include <algorithm>

#include "presentation/Helpers.h"

namespace quorvel {

void CanvasSetupManager::Start() {
    StartCoroutine(SetupCanvas());
}

Coroutine CanvasSetupManager::SetupCanvas() {
    co_await Wait(0.1);  // the canvas has its final size by then
    ApplyLayout(transform().size.y, Helpers::GetTopSafeArea(), Helpers::GetBottomSafeArea(),
                Helpers::IsTablet());
}

void CanvasSetupManager::ApplyLayout(float H, float T, float B, bool tablet) {
    if (headerPanel) {
        Vec3& p = headerPanel->transform.localPosition;
        p = {0, p.y - T, 0};
    }
    if (footerPanel) footerPanel->transform.localPosition.y += B;
    if (tabBarPanel) tabBarPanel->transform.localPosition.y += B;
    if (mainMenuPanel) mainMenuPanel->transform.localPosition.y -= T;
    if (tablet && hintPanel) {
        hintPanel->transform.localScale = Vec3::One() * 0.75f;
        Vec2 a = hintPanel->transform.anchoredPosition();
        hintPanel->transform.SetAnchoredPosition({a.x, a.y - 230});
    }
    float A = H - T - B;
    float S = tablet ? 560.0f : 800.0f;
    if (puzzlePanel) {
        Transform& puzzle = puzzlePanel->transform;
        Vec2 a = puzzle.anchoredPosition();
        if (A > 1900 && !tablet) {
            float E = std::min(A - 1900, 100.0f);
            if (footerPanel) footerPanel->transform.localPosition.y += E;
            puzzle.SetAnchoredPosition({a.x, -300 - T - 0.5f * (A - S - 300 - E - 800)});
        } else {
            puzzle.SetAnchoredPosition({a.x, -300 - T});
            puzzle.localScale = Vec3::One() * std::min((A - S - 300) / 800, 1.0f);
        }
    }
    if (onSetupComplete && footerPanel) {
        Vec2 f = footerPanel->transform.anchoredPosition();
        onSetupComplete({f.x, f.y, 0});
    }
}

}  // namespace quorvel
