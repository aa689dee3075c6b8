#pragma once

#include <string>
#include <vector>

namespace quorvel {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Plays a clip (path under assets/) on the channel; returns the channel used (-1: new one).
    virtual int Play(const std::string& clip, int channel) = 0;
    virtual void Stop(int channel) = 0;
    // Gets ready to play (a device may put this off until its first sound); the game asks once
    // its first frame is on screen, so the start does not wait for it.
    virtual void Prepare() {}
};

// No sound card: remembers what was asked, so tests and scripted runs can see it.
class RecordingAudioDevice : public AudioDevice {
  public:
    int Play(const std::string& clip, int channel) override {
        played.push_back(clip);
        return channel >= 0 ? channel : nextChannel_++;
    }
    void Stop(int) override {}
    std::vector<std::string> played;

  private:
    int nextChannel_ = 0;
};

}  // namespace quorvel
