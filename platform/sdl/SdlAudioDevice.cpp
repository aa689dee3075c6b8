/*
 * Plays sound clips through SDL_mixer calls taken from a table that SdlLibraries hands out.
 * Playing or stopping first goes through open(), which makes one attempt at the device and
 * remembers the outcome. Clips are then looked up in a cache by name and started on a mixer
 * channel, and the destructor undoes this in reverse.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/SdlSetup.h"

namespace quorvel {

namespace {
constexpr int kChannels = 16;
constexpr int kMaxChannels = 64;
}  // namespace

SdlAudioDevice::SdlAudioDevice() = default;

bool SdlAudioDevice::open() const {
    // A failed first attempt is final for this object: later calls return false without retrying
    // or logging again.
    if (tried_) return open_;
    tried_ = true;
    const MixerCalls* mix = SdlLibraries::Mixer();
    if (!mix || !SdlSetup::InitSubsystem(SDL_INIT_AUDIO)) {
        Log::Error("No audio; the game plays silently");
        return false;
    }
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("No audio (") + SDL_GetError() + "); the game plays silently");
        return false;
    }
    open_ = true;
    channels_ = mix->AllocateChannels(kChannels);
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!open_) return;
    const MixerCalls& mix = *SdlLibraries::Mixer();
    // Playback stops before the chunks are freed, since a playing channel still reads its chunk.
    mix.HaltChannel(-1);
    for (auto& [name, chunk] : clips_)
        if (chunk) mix.FreeChunk(chunk);
    mix.CloseAudio();
}

Mix_Chunk* SdlAudioDevice::Clip(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it != clips_.end()) return it->second;
    const std::string& root = Platform::Get().assetsDir;
    std::string path = (root.empty() ? std::string("assets") : root) + "/" + clip;
    // The final 1 makes the mixer close the file stream itself.
    Mix_Chunk* chunk = SdlLibraries::Mixer()->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) Log::Error("Cannot load sound " + path + ": " + SDL_GetError());
    // A null chunk is stored too, so an unreadable clip is tried and logged only once.
    clips_.emplace(clip, chunk);
    return chunk;
}

int SdlAudioDevice::Play(const std::string& clip, int channel) {
    if (!open()) return -1;
    const MixerCalls& mix = *SdlLibraries::Mixer();
    Mix_Chunk* chunk = Clip(clip);
    if (!chunk) return -1;
    if (channel >= kMaxChannels) {
        Log::Error("Sound channel " + std::to_string(channel) + " is out of range");
        return -1;
    }
    // Channels grow on demand: with 16 allocated, channel 20 raises the count to 21.
    if (channel >= channels_) channels_ = mix.AllocateChannels(channel + 1);
    int used = mix.PlayChannelTimed(channel < 0 ? -1 : channel, chunk, 0, -1);
    // Every channel busy: the new sound takes over the oldest one rather than going unheard.
    if (used < 0 && channel < 0) {
        int oldest = mix.GroupOldest(-1);
        if (oldest >= 0) used = mix.PlayChannelTimed(oldest, chunk, 0, -1);
    }
    return used;
}

void SdlAudioDevice::Stop(int channel) {
    // The lower bound matters because HaltChannel(-1) would silence every channel.
    if (!open() || channel < 0 || channel >= channels_) return;
    SdlLibraries::Mixer()->HaltChannel(channel);
}

}  // namespace quorvel
