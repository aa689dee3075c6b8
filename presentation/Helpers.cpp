#include "presentation/Helpers.h"

#include <algorithm>

#include "platform/Display.h"
#include "platform/Platform.h"

namespace quorvel {

namespace {

SafeArea CurrentSafeArea() {
    const Display* display = Platform::Get().display;
    return display ? display->safeArea() : SafeArea{};
}

}  // namespace

float Helpers::GetTopSafeArea() {
    if (HARDCODE_TOP_SAFE_AREA) return kHardcodedTopSafeArea;
    return CurrentSafeArea().top;
}

float Helpers::GetBottomSafeArea() {
    if (HARDCODE_BOTTOM_SAFE_AREA) return kHardcodedBottomSafeArea;
    return CurrentSafeArea().bottom;
}

float Helpers::CanvasHeight() {
    const Display* display = Platform::Get().display;
    return display ? display->view().canvasHeight : CanvasView::kCanvasHeight;
}

bool Helpers::IsTablet() {
    const Display* display = Platform::Get().display;
    if (!display)
        return IsTablet(static_cast<int>(CanvasView::kCanvasWidth),
                        static_cast<int>(CanvasView::kCanvasHeight));
    const CanvasView view = display->view();
    if (view.pixelWidth <= 0 || view.pixelHeight <= 0) return false;
    // A window at least as wide as 3:4 shows the canvas at 3:4; a narrower one gives the canvas
    // its own shape, so the window decides, exactly at the limit too.
    if (view.pixelWidth * 4 >= view.pixelHeight * 3) return true;
    return IsTablet(view.pixelWidth, view.pixelHeight);
}

bool Helpers::IsTablet(int pixelWidth, int pixelHeight) {
    const int shorter = std::min(pixelWidth, pixelHeight);
    const int longer = std::max(pixelWidth, pixelHeight);
    if (longer <= 0) return false;
    return static_cast<float>(shorter) / static_cast<float>(longer) >= kTabletMinSideRatio;
}

}  // namespace quorvel
