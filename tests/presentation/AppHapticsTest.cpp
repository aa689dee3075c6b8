/*
 * Plays haptic presets against a recording vibrator and compares the calls it received, then
 * checks the value lookups and the log text of the desktop vibrator. The fixture puts the recorder
 * into the shared Platform and switches haptics on, so a preset given to AppHaptics shows up in
 * the recorder's call list. Both settings are process-wide, so they are saved before a fixture
 * test and restored after it. The lookup and desktop tests need no fixture, as they never play a
 * preset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/services/Vibrator.h"
#include "presentation/AppHaptics.h"
#include "tests/presentation/RecordingVibrator.h"

namespace quorvel {
namespace {

using Preset = AppHaptics::PresetType;
using Kind = RecordingVibrator::Call::Kind;

class AppHapticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old values have to be read before the lines below overwrite them, because TearDown
        // can only put back what was saved here.
        savedVibrator = Platform::Get().vibrator;
        savedEnabled = AppHaptics::hapticsEnabled;
        Platform::Get().vibrator = &vibrator;
        AppHaptics::hapticsEnabled = true;
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies with it, so the shared pointer must be
        // moved off it first.
        Platform::Get().vibrator = savedVibrator;
        AppHaptics::hapticsEnabled = savedEnabled;
    }

    RecordingVibrator vibrator;
    Vibrator* savedVibrator = nullptr;
    bool savedEnabled = true;
};

// The kind decides which fields count: a waveform row is compared by timings and amplitudes, a
// one-shot row by ms and amplitude. The fields a row leaves out keep their defaults and are not
// looked at.
struct PresetCase {
    Preset preset;
    Kind kind;
    std::vector<int64_t> timings;  // waveforms
    std::vector<int32_t> amplitudes;
    int64_t ms = 0;  // single pulses
    int32_t amplitude = 0;
};

TEST_F(AppHapticsTest, EveryPresetPlaysItsPatternOnce) {
    // Timings and amplitudes pair up by index, with amplitude 0 as a pause. Success waits 0 ms,
    // pulses 35 ms at 120, pauses 45 ms and pulses 90 ms at 255.
    const PresetCase cases[] = {
        {Preset::Selection, Kind::OneShot, {}, {}, 25, 120},
        {Preset::Success, Kind::Waveform, {0, 35, 45, 90}, {0, 120, 0, 255}},
        {Preset::Warning, Kind::Waveform, {0, 70, 60, 70}, {0, 220, 0, 160}},
        {Preset::Failure, Kind::Waveform, {0, 60, 45, 60, 45, 90}, {0, 180, 0, 180, 0, 255}},
        {Preset::LightImpact, Kind::OneShot, {}, {}, 25, 120},
        {Preset::MediumImpact, Kind::OneShot, {}, {}, 50, 180},
        {Preset::HeavyImpact, Kind::OneShot, {}, {}, 70, 255},
        {Preset::RigidImpact, Kind::OneShot, {}, {}, 35, 255},
        {Preset::SoftImpact, Kind::OneShot, {}, {}, 70, 80},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.preset));
        // The recorder serves every row, so the calls of the previous preset are dropped for the
        // size check to count this one alone.
        vibrator.calls.clear();
        AppHaptics::PlayPreset(c.preset);
        ASSERT_EQ(vibrator.calls.size(), 1u);
        const auto& call = vibrator.calls[0];
        EXPECT_EQ(call.kind, c.kind);
        if (c.kind == Kind::Waveform) {
            EXPECT_EQ(call.timingsMs, c.timings);
            EXPECT_EQ(call.amplitudes, c.amplitudes);
            EXPECT_EQ(call.repeat, -1) << "played once";
        } else {
            EXPECT_EQ(call.milliseconds, c.ms);
            EXPECT_EQ(call.amplitude, c.amplitude);
        }
    }
}

TEST_F(AppHapticsTest, NothingPlaysWhenSwitchedOffOrForNone) {
    AppHaptics::PlayPreset(Preset::None);
    EXPECT_TRUE(vibrator.calls.empty()) << "None is silent even with haptics on";

    AppHaptics::hapticsEnabled = false;
    // The flag has to silence each value from 0 to 9, one-shots and waveforms alike.
    for (int p = 0; p <= 9; ++p) AppHaptics::PlayPreset(static_cast<Preset>(p));
    EXPECT_TRUE(vibrator.calls.empty());
}

TEST_F(AppHapticsTest, ADeviceWithoutAVibratorPlaysNothing) {
    // Success goes out as a waveform and Selection as a single pulse, so both routes are tried.
    vibrator.present = false;
    AppHaptics::PlayPreset(Preset::Success);
    AppHaptics::PlayPreset(Preset::Selection);
    EXPECT_TRUE(vibrator.calls.empty());

    Platform::Get().vibrator = nullptr;
    AppHaptics::PlayPreset(Preset::Success);  // no service at all: nothing, no crash
}

TEST_F(AppHapticsTest, AFailingVibratorFallsBackToTheDefaultBuzz) {
    struct Failure {
        const char* what;
        bool hasVibrator, effects;
        Preset preset;
    };
    const Failure failures[] = {
        {"waveform", false, true, Preset::Success},
        {"one-shot", false, true, Preset::HeavyImpact},
        {"reaching the service", true, false, Preset::Selection},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        vibrator.calls.clear();
        // Both flags are set anew in each round, so a failure chosen by one row does not leak into
        // the next.
        vibrator.failHasVibrator = f.hasVibrator;
        vibrator.failEffects = f.effects;
        AppHaptics::PlayPreset(f.preset);
        // The failed request leaves no entry of its own, so the single entry is the fallback.
        ASSERT_EQ(vibrator.calls.size(), 1u);
        EXPECT_EQ(vibrator.calls[0].kind, Kind::Default);
    }

    vibrator.calls.clear();
    // The last row left failHasVibrator on, so this preset fails first on reaching the service and
    // then again in the fallback.
    vibrator.failDefault = true;
    EXPECT_NO_THROW(AppHaptics::PlayPreset(Preset::Failure)) << "the error goes no further";
    EXPECT_TRUE(vibrator.calls.empty());
}

TEST(AppHapticsLookups, SinglePulseValuesAreDefinedForEveryPreset) {
    // The index is the numeric value of the preset, so renumbering the enum means reordering both
    // arrays.
    const int64_t durations[] = {25, 25, 25, 25, 25, 50, 70, 35, 70, 25};
    const int32_t amplitudes[] = {120, 255, 255, 255, 120, 180, 255, 255, 80, 255};
    for (int p = 0; p <= 9; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(AppHaptics::GetDurationMs(static_cast<Preset>(p)), durations[p]);
        EXPECT_EQ(AppHaptics::GetAmplitude(static_cast<Preset>(p)), amplitudes[p]);
    }
    // 42 and -1 lie outside the tested range of presets and get the default 25 ms and 255.
    const auto outside = static_cast<Preset>(42);
    EXPECT_EQ(AppHaptics::GetDurationMs(outside), 25);
    EXPECT_EQ(AppHaptics::GetAmplitude(outside), 255);
    EXPECT_EQ(AppHaptics::GetAmplitude(static_cast<Preset>(-1)), 255);
}

TEST(AppHapticsLookups, OnlyTheThreeWaveformPresetsGiveArrays) {
    for (int p = 0; p <= 9; ++p) {
        SCOPED_TRACE(p);
        const auto preset = static_cast<Preset>(p);
        // The leftover 99 shows that the lookup empties both vectors when it returns false;
        // without it an untouched vector would pass too.
        std::vector<int64_t> timings{99};
        std::vector<int32_t> amplitudes{99};
        const bool isWaveform =
            preset == Preset::Success || preset == Preset::Warning || preset == Preset::Failure;
        EXPECT_EQ(AppHaptics::TryGetWaveform(preset, timings, amplitudes), isWaveform);
        EXPECT_EQ(timings.size(), amplitudes.size());
        EXPECT_EQ(timings.empty(), !isWaveform) << "no arrays for other presets";
    }
}

TEST(DesktopVibratorTest, EachRequestIsOneLogLine) {
    Log::SetQuiet(true);
    // The line count at the end is exact, so text captured earlier has to go first.
    Log::ClearCaptured();
    DesktopVibrator desktop;
    EXPECT_TRUE(desktop.hasVibrator()) << "it takes requests so that they reach the log";
    desktop.VibrateOneShot(25, 120);
    // The logged 170 ms is the sum of the timings, 0 + 35 + 45 + 90.
    desktop.VibrateWaveform({0, 35, 45, 90}, {0, 120, 0, 255}, -1);
    desktop.VibrateDefault();
    const std::string& log = Log::Captured();
    EXPECT_NE(log.find("vibrator: none on this device (one-shot 25 ms at 120)"), std::string::npos)
        << log;
    EXPECT_NE(log.find("vibrator: none on this device (waveform of 4 segments, 170 ms)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("vibrator: none on this device (default buzz)"), std::string::npos) << log;
    size_t lines = 0;
    for (char ch : log) lines += ch == '\n';
    EXPECT_EQ(lines, 3u) << log;
}

}  // namespace
}  // namespace quorvel
