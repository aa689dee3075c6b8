/*
 * Sums unscaled frame times and writes their average to a label once per period.
 */
#include "screens/PerformanceReadout.h"

#include <cstdio>

#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace quorvel {

void PerformanceReadout::Update() {
    elapsed_ += Time::unscaledDeltaTime;
    ++frames_;
    if (elapsed_ < PERIOD || !text) return;
    char line[96];
    // Fifteen frames in 0.25 s read "16.7 ms  60 fps".
    std::snprintf(line, sizeof line, "%.1f ms  %.0f fps\n%zu objects", 1000.0 * elapsed_ / frames_,
                  frames_ / elapsed_, SceneObject::liveCount());
    text->text = line;
    elapsed_ = 0;
    frames_ = 0;
}

}  // namespace quorvel
