#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// The device vibrator. A new request replaces whatever is playing.
class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual bool hasVibrator() const = 0;
    // Waveform segments of (milliseconds, amplitude 0-255), played once when repeat is -1.
    virtual void VibrateWaveform(const std::vector<int64_t>& timingsMs,
                                 const std::vector<int32_t>& amplitudes, int repeat) = 0;
    virtual void VibrateOneShot(int64_t milliseconds, int32_t amplitude) = 0;
    virtual void VibrateDefault() = 0;
};

// A desktop has no vibrator: it takes every request so that what the game asked for shows in
// the log, and plays nothing.
class DesktopVibrator : public Vibrator {
  public:
    bool hasVibrator() const override { return true; }
    void VibrateWaveform(const std::vector<int64_t>&, const std::vector<int32_t>&, int) override;
    void VibrateOneShot(int64_t milliseconds, int32_t amplitude) override;
    void VibrateDefault() override;
};

}  // namespace quorvel
