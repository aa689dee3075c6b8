#pragma once

namespace quorvel {

// The one frame clock. The frame loop writes it; everything else reads it.
struct Time {
    static inline float deltaTime = 0;  // scaled seconds of the current frame
    static inline float unscaledDeltaTime = 0;
    static inline float timeScale = 1;
    static inline double time = 0;  // scaled seconds since start
    static inline long frameCount = 0;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        timeScale = 1;
        time = 0;
        frameCount = 0;
    }
};

}  // namespace quorvel
