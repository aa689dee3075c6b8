/*
 * Follows sounds from a SoundManager call to the clip and channel asked of the audio device, then
 * tests AudioPlayer alone and the wave files in assets. The fixture puts an in-memory store, a
 * recording device and a recording vibrator into the shared Platform. Platform and
 * AppHaptics::hapticsEnabled outlive a single test, so whatever is replaced has to be put back.
 * The kSounds table ties play methods to clips and serves both the playing tests and the file
 * checks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/AudioPlayer.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "presentation/AppHaptics.h"
#include "presentation/SoundManager.h"
#include "tests/presentation/RecordingVibrator.h"

namespace quorvel {
namespace {

// Records which channel each request asked for, to see replays restart instead of stacking.
class ChannelAudioDevice : public AudioDevice {
  public:
    int Play(const std::string& clip, int channel) override {
        played.emplace_back(clip, channel);
        // A negative channel asks for a new one and gets the next number; any other is handed back
        // unchanged. Starting at 3 keeps the first channel given out distinct from 0 and -1.
        return channel >= 0 ? channel : next++;
    }
    void Stop(int channel) override { stopped.push_back(channel); }
    std::vector<std::pair<std::string, int>> played;
    std::vector<int> stopped;
    int next = 3;
};

class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Takes a copy of the whole Platform before its pointers are replaced; TearDown assigns it
        // back.
        saved = Platform::Get();
        Platform::Get().store = store.get();
        Platform::Get().audio = &audio;
        Platform::Get().vibrator = &vibrator;
        savedHaptics = AppHaptics::hapticsEnabled;
        AppHaptics::hapticsEnabled = true;
        root = SceneObject::CreateRoot("Root");
        sounds = &SceneObject::Create("SoundManager", *root).AddComponent<SoundManager>();
        sounds->Start();
        // Sound is switched on only after Start, which works because the setting is read at each
        // play call and not kept from Start.
        store->SetInt("sound", 1);
    }
    void TearDown() override {
        // The scene goes first, while Platform still points at the fakes, so nothing in it is torn
        // down against the restored services.
        root.reset();
        Platform::Get() = saved;
        AppHaptics::hapticsEnabled = savedHaptics;
    }

    std::vector<std::string> Played() const {
        std::vector<std::string> clips;
        for (auto& [clip, channel] : audio.played) clips.push_back(clip);
        return clips;
    }

    // Platform holds only raw pointers to the store, device and vibrator, so they are fixture
    // members and outlast TearDown.
    std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
    ChannelAudioDevice audio;
    RecordingVibrator vibrator;
    Platform saved;
    bool savedHaptics = true;
    std::shared_ptr<SceneObject> root;
    SoundManager* sounds = nullptr;
};

using Play = void (*)(SoundManager&);

// The lambdas in the table capture nothing, which is what lets them convert to the plain function
// pointer.
struct SoundCase {
    const char* name;
    Play play;
    std::string clip;
};

const SoundCase kSounds[] = {
    {"success", [](SoundManager& s) { s.PlaySuccessSound(); }, "sounds/success.wav"},
    {"failure", [](SoundManager& s) { s.PlayFailureSound(); }, "sounds/failure.wav"},
    {"wrong answer", [](SoundManager& s) { s.PlayWrongAnswerSound(); }, "sounds/wrong.wav"},
    {"button", [](SoundManager& s) { s.PlayButtonPressSound(); }, "sounds/button.wav"},
    {"key", [](SoundManager& s) { s.PlayKeyPressSound(); }, "sounds/key.wav"},
    {"coins", [](SoundManager& s) { s.PlayCollectCoinsSound(); }, "sounds/coins.wav"},
};

TEST_F(SoundManagerTest, StartGivesEachClipItsOwnPlayerOnTheManagersObject) {
    std::vector<std::string> clips;
    // The manager is itself a component of this object, so the cast picks out the players. Their
    // order counts, since the lists are compared element by element.
    for (const auto& c : sounds->object().components())
        if (auto* player = dynamic_cast<AudioPlayer*>(c.get())) clips.push_back(player->clip);
    EXPECT_EQ(clips, (std::vector<std::string>{"sounds/success.wav", "sounds/failure.wav",
                                               "sounds/wrong.wav", "sounds/button.wav",
                                               "sounds/key.wav", "sounds/coins.wav"}));
    EXPECT_EQ(sounds->keyPressAudioSource->clip, "sounds/key.wav");
    EXPECT_EQ(clips, sounds->clips()) << "what the content check looks for";
}

TEST_F(SoundManagerTest, EachSoundPlaysItsClipOnlyWhileSoundIsOn) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        audio.played.clear();
        c.play(*sounds);
        EXPECT_EQ(Played(), std::vector<std::string>{c.clip});
    }
    // Only the value 1 is on; the setting is read at every call.
    for (int value : {0, 2, -1}) {
        // Neither 2 nor -1 may count as on, so a plain non-zero test in the manager would fail
        // here.
        store->SetInt("sound", value);
        audio.played.clear();
        for (const SoundCase& c : kSounds) c.play(*sounds);
        EXPECT_TRUE(audio.played.empty()) << "sound = " << value;
    }
    store->DeleteKey("sound");
    sounds->PlaySuccessSound();
    EXPECT_TRUE(audio.played.empty()) << "absent counts as off";
}

TEST_F(SoundManagerTest, ReplayingASoundRestartsItOnItsOwnChannel) {
    sounds->PlayKeyPressSound();
    sounds->PlayKeyPressSound();
    sounds->PlaySuccessSound();
    // An assertion that stops the test, since the lines after it index three entries. The device
    // answers the first request with 3, and the player must pass that 3 back on the replay.
    ASSERT_EQ(audio.played.size(), 3u);
    EXPECT_EQ(audio.played[0].second, -1) << "first play asks for a new channel";
    EXPECT_EQ(audio.played[1].second, 3) << "the replay reuses it";
    EXPECT_EQ(audio.played[2].second, -1) << "another sound overlaps on its own";
}

TEST_F(SoundManagerTest, ButtonSoundWithHapticPairsTheSelectionBuzzWithTheSound) {
    sounds->PlayButtonSoundWithHaptic();
    EXPECT_EQ(Played(), std::vector<std::string>{"sounds/button.wav"});
    // Stops the test unless there is exactly one vibration, so that reading calls[0] is valid.
    ASSERT_EQ(vibrator.calls.size(), 1u);
    EXPECT_EQ(vibrator.calls[0].milliseconds, 25);
    EXPECT_EQ(vibrator.calls[0].amplitude, 120);

    // Each half follows its own switch.
    store->SetInt("sound", 0);
    audio.played.clear();
    vibrator.calls.clear();
    sounds->PlayButtonSoundWithHaptic();
    EXPECT_TRUE(audio.played.empty());
    EXPECT_EQ(vibrator.calls.size(), 1u) << "the haptic still plays with sound off";

    store->SetInt("sound", 1);
    AppHaptics::hapticsEnabled = false;
    // Only the vibrations need clearing: the muted press before this added no clip, so the list
    // checked below holds just the new one.
    vibrator.calls.clear();
    sounds->PlayButtonSoundWithHaptic();
    EXPECT_EQ(Played(), std::vector<std::string>{"sounds/button.wav"});
    EXPECT_TRUE(vibrator.calls.empty());
}

TEST_F(SoundManagerTest, SoundsAskedForBeforeStartOrWithoutAnAudioDeviceAreSilent) {
    auto& early = SceneObject::Create("Early", *root).AddComponent<SoundManager>();
    early.PlaySuccessSound();  // no players yet
    EXPECT_TRUE(audio.played.empty());

    // Play and Stop must both do without a device. There is nothing left to record them, so the
    // test passes by getting through the two calls.
    Platform::Get().audio = nullptr;
    sounds->PlaySuccessSound();
    sounds->successAudioSource->Stop();
}

TEST(AudioPlayerTest, StopsOnlyTheChannelItPlayed) {
    // There is no fixture here, so Platform is restored by hand at the end. The checks are EXPECT
    // ones, which carry on after a failure and so still reach that line; a fatal one would leave
    // Platform pointing at a dead local.
    Platform saved = Platform::Get();
    ChannelAudioDevice audio;
    Platform::Get().audio = &audio;
    auto root = SceneObject::CreateRoot("Root");
    auto& player = root->AddComponent<AudioPlayer>();
    player.Stop();
    EXPECT_TRUE(audio.stopped.empty()) << "nothing played yet";

    player.Play();
    EXPECT_TRUE(audio.played.empty()) << "a player without a clip plays nothing";

    player.clip = "sounds/coins.wav";
    player.Play();
    player.Stop();
    EXPECT_EQ(audio.stopped, std::vector<int>{3});
    Platform::Get() = saved;
}

// Adds up bytes lowest first: 0x44 and 0xAC give 68 + 172 * 256 = 44100. The cast to unsigned char
// stops bytes above 127 from being sign-extended over the higher bits. The caller must make sure
// that at + width lies within the string.
uint32_t LittleEndian(const std::string& bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

TEST(ShippedSoundsTest, EveryClipTheManagerNamesIsAShortMonoWaveAt44100Hz) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.clip);
        std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/assets/" + c.clip, std::ios::binary);
        ASSERT_TRUE(in) << "missing; run scripts/make-sounds.sh";
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // The header reads below reach byte 35 at most, so this length check keeps them in range.
        // The fixed offsets expect the "fmt " chunk straight after "WAVE".
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 4), "WAVE");
        EXPECT_EQ(bytes.substr(12, 4), "fmt ");
        EXPECT_EQ(LittleEndian(bytes, 20, 2), 1u) << "PCM";
        EXPECT_EQ(LittleEndian(bytes, 22, 2), 1u) << "mono";
        EXPECT_EQ(LittleEndian(bytes, 24, 4), 44100u);
        EXPECT_EQ(LittleEndian(bytes, 34, 2), 16u) << "bits per sample";
        // Interface sounds are short: under a second of 16-bit mono.
        EXPECT_GT(bytes.size(), 1000u);
        // A 44-byte header plus 44100 samples of 2 bytes makes 88244, the size of one full second.
        EXPECT_LT(bytes.size(), 44u + 2u * 44100u);
    }
}

}  // namespace
}  // namespace quorvel
