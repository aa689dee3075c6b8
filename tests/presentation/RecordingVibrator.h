/*
 * A test double for Vibrator that appends each successful vibration to a list in call order, with
 * flags a test sets beforehand to make calls throw.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/Vibrator.h"

namespace quorvel {

// Remembers every vibration asked of it; can pretend to lack a vibrator or to fail.
class RecordingVibrator : public Vibrator {
  public:
    // The methods below fill this by position, so the field order matters. Fields a kind does not
    // use keep their zero or empty defaults.
    struct Call {
        enum class Kind { Waveform, OneShot, Default };
        Kind kind;
        std::vector<int64_t> timingsMs;
        std::vector<int32_t> amplitudes;
        int repeat = 0;
        int64_t milliseconds = 0;
        int32_t amplitude = 0;
    };

    // Only hasVibrator reads this; the vibrate methods record a call even when it is false.
    bool present = true;
    bool failHasVibrator = false;
    bool failEffects = false;  // waveform and one-shot throw, as on a system without them
    bool failDefault = false;
    std::vector<Call> calls;

    bool hasVibrator() const override {
        if (failHasVibrator) throw std::runtime_error("vibrator service unavailable");
        return present;
    }
    void VibrateWaveform(const std::vector<int64_t>& timingsMs,
                         const std::vector<int32_t>& amplitudes, int repeat) override {
        // Throwing before the push keeps failed attempts out of calls, so a fallback to
        // VibrateDefault shows up as the only entry.
        if (failEffects) throw std::runtime_error("no waveform effect");
        calls.push_back({Call::Kind::Waveform, timingsMs, amplitudes, repeat});
    }
    void VibrateOneShot(int64_t milliseconds, int32_t amplitude) override {
        if (failEffects) throw std::runtime_error("no one-shot effect");
        calls.push_back({Call::Kind::OneShot, {}, {}, 0, milliseconds, amplitude});
    }
    void VibrateDefault() override {
        if (failDefault) throw std::runtime_error("no default vibration");
        calls.push_back({Call::Kind::Default});
    }
};

}  // namespace quorvel
