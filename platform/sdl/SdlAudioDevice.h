#pragma once

#include <SDL2/SDL_mixer.h>

#include <string>
#include <unordered_map>

#include "platform/AudioDevice.h"

namespace quorvel {

// Sound through SDL_mixer. Each clip is read from the assets once and kept; a machine without
// audio gets one log line and a device that quietly does nothing. The sound library and the
// audio device open at the first sound or Prepare, not when the game starts.
class SdlAudioDevice : public AudioDevice {
  public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the device if that was not tried yet.
    bool open() const;
    void Prepare() override { open(); }
    // Plays from the start on the given channel (cutting off what it was playing), or on a free
    // channel when channel < 0. Returns the channel used, or -1 when nothing plays.
    int Play(const std::string& clip, int channel) override;
    void Stop(int channel) override;

  private:
    Mix_Chunk* Clip(const std::string& clip);

    mutable bool tried_ = false;
    mutable bool open_ = false;
    mutable int channels_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> clips_;  // null: could not be read
};

}  // namespace quorvel
