#pragma once

namespace quorvel {

// Screen metrics the canvas fitting needs. Pixel values are used unchanged as canvas units.
class Helpers {
  public:
    // Height of the unsafe strip at the top (notch, status bar), in screen pixels.
    static float GetTopSafeArea();
    // Height of the unsafe strip at the bottom (home indicator), in screen pixels.
    static float GetBottomSafeArea();
    // Height of the canvas in canvas units (it is always 1080 wide): the window's portrait
    // shape, 1920 without a display.
    static float CanvasHeight();
    // The canvas is tablet-shaped: its width over its height is at least 0.62. A landscape
    // window shows the tablet's shape, so it counts as one.
    static bool IsTablet();
    // The shorter side over the longer is at least 0.62.
    static bool IsTablet(int pixelWidth, int pixelHeight);

    // Debug switches: pretend to be a phone with a notch and a home bar.
    static constexpr bool HARDCODE_TOP_SAFE_AREA = false;
    static constexpr bool HARDCODE_BOTTOM_SAFE_AREA = false;
    static constexpr float kHardcodedTopSafeArea = 132;
    static constexpr float kHardcodedBottomSafeArea = 102;
    static constexpr float kTabletMinSideRatio = 0.62f;
};

}  // namespace quorvel
