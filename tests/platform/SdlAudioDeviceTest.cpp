/*
 * Runs SdlAudioDevice against SDL with a short generated WAV clip, covering a driver that cannot
 * open, channel choice and a missing clip. The fixture writes the clip to a temporary folder and
 * points the platform's assets there, so the paths given to Play are relative to that folder. SDL
 * picks its driver from an environment variable, which therefore has to be set before a device is
 * constructed.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlAudioDevice.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Half a second of a 440 Hz tone, 16-bit mono.
void WriteTone(const fs::path& file) {
    // 22050 / 2 = 11025 samples of 2 bytes make 22050 bytes of data. The RIFF size below is 36
    // more: the 44-byte header less the 8 bytes of the tag and the size field itself.
    const uint32_t rate = 22050, samples = rate / 2, bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // Both helpers copy a number's bytes as they lie in memory, which gives the little-endian
    // fields WAV expects on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

class SdlAudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The platform object is shared beyond this test, so TearDown puts its folder back.
        savedAssets_ = Platform::Get().assetsDir;
        // Per process: ctest runs each test in its own process, several at once.
        dir_ = fs::temp_directory_path() / ("quorvel-audio-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sounds");
        WriteTone(dir_ / "sounds" / "tone.wav");
        Platform::Get().assetsDir = dir_.string();
        Log::SetQuiet(true);
    }
    void TearDown() override {
        Platform::Get().assetsDir = savedAssets_;
        Log::SetQuiet(false);
        fs::remove_all(dir_);
    }
    std::string savedAssets_;
    fs::path dir_;
};

TEST_F(SdlAudioDeviceTest, WithoutAnAudioDeviceEveryCallIsAQuietNoOp) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio already started in this process";
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied because changing the variable may invalidate the text getenv returned; afterwards
    // saved only tells whether the variable existed.
    std::string restore = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::ClearCaptured();
    {
        // The inner block destroys the device before the environment is restored.
        SdlAudioDevice device;
        EXPECT_FALSE(device.open());
        EXPECT_EQ(device.Play("sounds/tone.wav", -1), -1);
        EXPECT_EQ(device.Play("sounds/tone.wav", 2), -1);
        device.Stop(2);
    }
    EXPECT_NE(Log::Captured().find("silently"), std::string::npos);
    if (saved)
        setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SdlAudioDeviceTest, PlaysClipsOnTheChannelAskedOrAFreeOne) {
    // The final 0 keeps a driver that is already chosen in the environment; dummy is only the
    // fallback.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlAudioDevice device;
    if (!device.open()) GTEST_SKIP() << "no audio driver here";

    int free = device.Play("sounds/tone.wav", -1);
    EXPECT_GE(free, 0);
    EXPECT_EQ(device.Play("sounds/tone.wav", 5), 5);
    // The tone lasts half a second, so the channel should still be busy when asked.
    EXPECT_TRUE(Mix_Playing(5));
    EXPECT_EQ(device.Play("sounds/tone.wav", 5), 5) << "playing again restarts on the same channel";
    EXPECT_EQ(device.Play("sounds/tone.wav", 20), 20) << "channels beyond the first ones are added";
    device.Stop(5);
    EXPECT_FALSE(Mix_Playing(5));
    device.Stop(-1);   // harmless
    device.Stop(999);  // harmless
    EXPECT_EQ(device.Play("sounds/tone.wav", 1000), -1);
}

TEST_F(SdlAudioDeviceTest, MissingClipPlaysNothingAndIsReportedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlAudioDevice device;
    if (!device.open()) GTEST_SKIP() << "no audio driver here";
    Log::ClearCaptured();
    EXPECT_EQ(device.Play("sounds/none.wav", -1), -1);
    // A different channel but the same clip: the report is made once per clip, not once per call.
    EXPECT_EQ(device.Play("sounds/none.wav", 3), -1);
    // Count the lines that name the clip: other lines (the audio driver's) may come and go.
    std::istringstream lines(Log::Captured());
    int naming = 0;
    for (std::string line; std::getline(lines, line);)
        naming += line.find("none.wav") != std::string::npos;
    EXPECT_EQ(naming, 1) << Log::Captured();
}

}  // namespace
}  // namespace quorvel
