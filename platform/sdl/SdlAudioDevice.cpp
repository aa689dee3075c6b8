#include "platform/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlSetup.h"

namespace quorvel {

namespace {
constexpr int kChannels = 16;
constexpr int kMaxChannels = 64;
}  // namespace

SdlAudioDevice::SdlAudioDevice() {
    if (!SdlSetup::InitSubsystem(SDL_INIT_AUDIO)) {
        Log::Error("No audio; the game plays silently");
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("No audio (") + Mix_GetError() + "); the game plays silently");
        return;
    }
    open_ = true;
    channels_ = Mix_AllocateChannels(kChannels);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
}

Mix_Chunk* SdlAudioDevice::Clip(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it != clips_.end()) return it->second;
    const std::string& root = Platform::Get().assetsDir;
    std::string path = (root.empty() ? std::string("assets") : root) + "/" + clip;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) Log::Error("Cannot load sound " + path + ": " + Mix_GetError());
    clips_.emplace(clip, chunk);
    return chunk;
}

int SdlAudioDevice::Play(const std::string& clip, int channel) {
    if (!open_) return -1;
    Mix_Chunk* chunk = Clip(clip);
    if (!chunk) return -1;
    if (channel >= kMaxChannels) {
        Log::Error("Sound channel " + std::to_string(channel) + " is out of range");
        return -1;
    }
    if (channel >= channels_) channels_ = Mix_AllocateChannels(channel + 1);
    int used = Mix_PlayChannel(channel < 0 ? -1 : channel, chunk, 0);
    // Every channel busy: the new sound takes over the oldest one rather than going unheard.
    if (used < 0 && channel < 0) {
        int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) used = Mix_PlayChannel(oldest, chunk, 0);
    }
    return used;
}

void SdlAudioDevice::Stop(int channel) {
    if (!open_ || channel < 0 || channel >= channels_) return;
    Mix_HaltChannel(channel);
}

}  // namespace quorvel
