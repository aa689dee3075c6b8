/*
 * Fits the canvas into an output and converts points between the two. Fit settles the height
 * first, then scale and offsets, which both conversions share. Pixels count y downwards and the
 * canvas upwards, so each conversion flips y.
 */
#include "platform/Display.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace quorvel {

float CanvasView::CanvasHeightFor(int pixelWidth, int pixelHeight) {
    // A minimised window keeps the phone shape rather than a degenerate one.
    if (pixelWidth <= 0 || pixelHeight <= 0) return kCanvasHeight;
    // A 1920x1080 window gives 607.5, which the clamp raises to 1440.
    const float height =
        kCanvasWidth * static_cast<float>(pixelHeight) / static_cast<float>(pixelWidth);
    return std::clamp(height, kShortestCanvasHeight, kTallestCanvasHeight);
}

CanvasView CanvasView::Fit(int pixelWidth, int pixelHeight) {
    CanvasView v;
    v.pixelWidth = std::max(pixelWidth, 0);
    v.pixelHeight = std::max(pixelHeight, 0);
    v.canvasHeight = CanvasHeightFor(v.pixelWidth, v.pixelHeight);
    // The tighter axis decides, so the whole canvas fits: 1920x1080 gives min(1.78, 0.75) = 0.75,
    // leaving side bars of (1920 - 810) / 2 = 555 pixels.
    v.scale = std::min(v.pixelWidth / kCanvasWidth, v.pixelHeight / v.canvasHeight);
    v.offsetX = (v.pixelWidth - kCanvasWidth * v.scale) * 0.5f;
    v.offsetY = (v.pixelHeight - v.canvasHeight * v.scale) * 0.5f;
    return v;
}

Vec2 CanvasView::OutputSizeInCanvasUnits() const {
    // A zero-sized output has scale 0, so answer with the canvas itself rather than divide by it.
    if (scale <= 0) return {kCanvasWidth, canvasHeight};
    return {pixelWidth / scale, pixelHeight / scale};
}

Vec2 CanvasView::PixelToCanvas(Vec2 pixel) const {
    // A zero-sized output (minimised window) has no canvas; map everything to its origin.
    if (scale <= 0) return {0, 0};
    return {(pixel.x - offsetX) / scale, canvasHeight - (pixel.y - offsetY) / scale};
}

bool CanvasView::Contains(Vec2 p) const {
    const Vec2 size = CanvasSize();
    return p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
}

Vec2 CanvasView::CanvasToPixel(Vec2 canvas) const {
    return {offsetX + canvas.x * scale, offsetY + (canvasHeight - canvas.y) * scale};
}

float Display::TextWidth(const std::string& text, const std::string& /*face*/,
                         float fontSize) const {
    // Assumes 0.6 of the font size per grapheme: five at size 40 measure 120.
    return static_cast<float>(Utf8::Graphemes(text).size()) * 0.6f * fontSize;
}

}  // namespace quorvel
