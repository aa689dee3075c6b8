#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace quorvel {

class AudioPlayer;

// The interface sounds, each played only while the player's sound setting is on.
class SoundManager : public Behaviour {
  public:
    // Clip paths under assets/ (scene data; these are the shipped sounds).
    std::string successSound = "sounds/success.wav";
    std::string failureSound = "sounds/failure.wav";
    std::string wrongAnswerSound = "sounds/wrong.wav";
    std::string buttonPressSound = "sounds/button.wav";
    std::string keyPressSound = "sounds/key.wav";
    std::string collectCoinsSound = "sounds/coins.wav";
    // The stored switch of the settings screen; 1 plays sounds.
    std::string soundSettingKey = "sound";

    // One player per clip, so different sounds overlap; made at start on this object.
    AudioPlayer* successAudioSource = nullptr;
    AudioPlayer* failureAudioSource = nullptr;
    AudioPlayer* wrongAnswerAudioSource = nullptr;
    AudioPlayer* buttonPressAudioSource = nullptr;
    AudioPlayer* keyPressAudioSource = nullptr;
    AudioPlayer* collectCoinsAudioSource = nullptr;

    void Start() override;
    // The clip paths, in the order the players are made.
    std::vector<std::string> clips() const;

    void PlaySuccessSound();
    void PlayFailureSound();
    // A full answer that is wrong: softer than the failure sound, as it may come often.
    void PlayWrongAnswerSound();
    void PlayButtonPressSound();
    void PlayKeyPressSound();
    void PlayCollectCoinsSound();
    // Every ordinary button: the selection haptic (under its own switch), then the sound.
    void PlayButtonSoundWithHaptic();

  private:
    AudioPlayer* MakePlayer(const std::string& clip);
    void PlayIfSoundOn(AudioPlayer* player) const;
};

}  // namespace quorvel
