/*
 * Turns each vibration request into one log line, for a device that has no motor to drive.
 */
#include <numeric>
#include <string>

#include "platform/Log.h"
#include "platform/services/Vibrator.h"

namespace quorvel {

namespace {

void LogRequest(const std::string& what) {
    Log::Info("vibrator: none on this device (" + what + ")");
}

}  // namespace

void DesktopVibrator::VibrateWaveform(const std::vector<int64_t>& timingsMs,
                                      const std::vector<int32_t>& amplitudes, int repeat) {
    // The int64_t start value makes the sum 64-bit; timings of 0, 100 and 50 log as 3 segments,
    // 150 ms.
    const int64_t total = std::accumulate(timingsMs.begin(), timingsMs.end(), int64_t{0});
    std::string what = "waveform of " + std::to_string(timingsMs.size()) + " segments, " +
                       std::to_string(total) + " ms";
    // The amplitude count is mentioned only when it differs from the number of timings.
    if (amplitudes.size() != timingsMs.size())
        what += ", " + std::to_string(amplitudes.size()) + " amplitudes";
    // Zero repeats from the first segment, so only a negative value means no repeat.
    if (repeat >= 0) what += ", repeating from " + std::to_string(repeat);
    LogRequest(what);
}

void DesktopVibrator::VibrateOneShot(int64_t milliseconds, int32_t amplitude) {
    LogRequest("one-shot " + std::to_string(milliseconds) + " ms at " + std::to_string(amplitude));
}

void DesktopVibrator::VibrateDefault() {
    LogRequest("default buzz");
}

}  // namespace quorvel
