#include "platform/Display.h"

#include <algorithm>

namespace quorvel {

CanvasView CanvasView::Fit(int pixelWidth, int pixelHeight) {
    CanvasView v;
    v.pixelWidth = std::max(pixelWidth, 0);
    v.pixelHeight = std::max(pixelHeight, 0);
    v.scale = std::min(v.pixelWidth / kCanvasWidth, v.pixelHeight / kCanvasHeight);
    v.offsetX = (v.pixelWidth - kCanvasWidth * v.scale) * 0.5f;
    v.offsetY = (v.pixelHeight - kCanvasHeight * v.scale) * 0.5f;
    return v;
}

Vec2 CanvasView::PixelToCanvas(Vec2 pixel) const {
    // A zero-sized output (minimised window) has no canvas; map everything to its origin.
    if (scale <= 0) return {0, 0};
    return {(pixel.x - offsetX) / scale, kCanvasHeight - (pixel.y - offsetY) / scale};
}

bool CanvasView::Contains(Vec2 p) const {
    const Vec2 size = CanvasSize();
    return p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
}

Vec2 CanvasView::CanvasToPixel(Vec2 canvas) const {
    return {offsetX + canvas.x * scale, offsetY + (kCanvasHeight - canvas.y) * scale};
}

}  // namespace quorvel
