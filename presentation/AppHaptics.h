#pragma once

#include <cstdint>
#include <vector>

namespace quorvel {

// Named vibration presets: a short waveform or a single pulse each, behind one global switch.
class AppHaptics {
  public:
    enum class PresetType : int32_t {
        Selection = 0,
        Success = 1,
        Warning = 2,
        Failure = 3,
        LightImpact = 4,
        MediumImpact = 5,
        HeavyImpact = 6,
        RigidImpact = 7,
        SoftImpact = 8,
        None = 9,
    };

    // The player's haptic setting; the game flow sets it from the store at start.
    static inline bool hapticsEnabled = true;

    // The only entry point the game uses: plays unless the preset is None or haptics are off.
    static void PlayPreset(PresetType presetType);
    // Plays on the device vibrator, if there is one; a failure falls back to the default buzz.
    static void PlayAndroidPreset(PresetType presetType);
    // The waveform presets' segments; false (and empty arrays) for every other preset.
    static bool TryGetWaveform(PresetType presetType, std::vector<int64_t>& timings,
                               std::vector<int32_t>& amplitudes);
    static int64_t GetDurationMs(PresetType presetType);
    static int32_t GetAmplitude(PresetType presetType);
};

}  // namespace quorvel
