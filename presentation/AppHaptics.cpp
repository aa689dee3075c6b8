/*
 * Turns a preset into a vibration on the device. PlayPreset filters out calls that should stay
 * silent, then PlayAndroidPreset takes a waveform from TryGetWaveform or, when the preset has
 * none, a single pulse from the duration and amplitude lookups.
 */
#include "presentation/AppHaptics.h"

#include <exception>
#include <iterator>

#include "platform/Platform.h"
#include "platform/services/Vibrator.h"

namespace quorvel {

void AppHaptics::PlayPreset(PresetType presetType) {
    if (presetType == PresetType::None || !hapticsEnabled) return;
    PlayAndroidPreset(presetType);
}

void AppHaptics::PlayAndroidPreset(PresetType presetType) {
    Vibrator* vibrator = Platform::Get().vibrator;
    if (!vibrator) return;
    // The query for a vibrator sits inside the try as well, so an exception from it also leads to
    // the default buzz.
    try {
        if (!vibrator->hasVibrator()) return;
        std::vector<int64_t> timings;
        std::vector<int32_t> amplitudes;
        // The -1 passed with a waveform is Android's repeat index for playing it once.
        if (TryGetWaveform(presetType, timings, amplitudes))
            vibrator->VibrateWaveform(timings, amplitudes, -1);
        else
            vibrator->VibrateOneShot(GetDurationMs(presetType), GetAmplitude(presetType));
    } catch (const std::exception&) {
        // A device without the effect calls still gets a buzz; feedback never stops the game.
        try {
            vibrator->VibrateDefault();
        } catch (const std::exception&) {
        }
    }
}

bool AppHaptics::TryGetWaveform(PresetType presetType, std::vector<int64_t>& timings,
                                std::vector<int32_t>& amplitudes) {
    switch (presetType) {
        case PresetType::Success:
            // Segments alternate off and on, starting with off: no wait, 35 ms at 120, a 45 ms
            // gap, then 90 ms at 255. Both arrays need the same length, with amplitude 0 in the
            // off slots.
            timings = {0, 35, 45, 90};
            amplitudes = {0, 120, 0, 255};
            return true;
        case PresetType::Warning:
            timings = {0, 70, 60, 70};
            amplitudes = {0, 220, 0, 160};
            return true;
        case PresetType::Failure:
            timings = {0, 60, 45, 60, 45, 90};
            amplitudes = {0, 180, 0, 180, 0, 255};
            return true;
        default:
            timings.clear();
            amplitudes.clear();
            return false;
    }
}

int64_t AppHaptics::GetDurationMs(PresetType presetType) {
    switch (presetType) {
        case PresetType::MediumImpact:
            return 50;
        case PresetType::HeavyImpact:
            return 70;
        case PresetType::RigidImpact:
            return 35;
        case PresetType::SoftImpact:
            return 70;
        // Selection and LightImpact get their 25 ms here.
        default:
            return 25;
    }
}

int32_t AppHaptics::GetAmplitude(PresetType presetType) {
    // Indexed by the enum's numeric value, so the two must change together: SoftImpact is 8 and
    // reads 80. None is 9, past the end, and gets 255.
    static constexpr int32_t kByPreset[] = {120, 255, 255, 255, 120, 180, 255, 255, 80};
    const auto index = static_cast<int32_t>(presetType);
    if (index < 0 || index >= static_cast<int32_t>(std::size(kByPreset))) return 255;
    return kByPreset[index];
}

}  // namespace quorvel
