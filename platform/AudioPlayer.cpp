#include "platform/AudioPlayer.h"

#include "platform/AudioDevice.h"
#include "platform/Platform.h"

namespace quorvel {

void AudioPlayer::Play() {
    AudioDevice* audio = Platform::Get().audio;
    if (!audio || clip.empty()) return;
    // Keeping the channel makes a replay restart the clip instead of stacking a second copy.
    channel = audio->Play(clip, channel);
}

void AudioPlayer::Stop() {
    AudioDevice* audio = Platform::Get().audio;
    if (!audio || channel < 0) return;
    audio->Stop(channel);
}

}  // namespace quorvel
