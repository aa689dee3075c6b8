#include "presentation/SoundManager.h"

#include "platform/AudioPlayer.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "presentation/AppHaptics.h"

namespace quorvel {

void SoundManager::Start() {
    successAudioSource = MakePlayer(successSound);
    failureAudioSource = MakePlayer(failureSound);
    buttonPressAudioSource = MakePlayer(buttonPressSound);
    keyPressAudioSource = MakePlayer(keyPressSound);
    collectCoinsAudioSource = MakePlayer(collectCoinsSound);
}

AudioPlayer* SoundManager::MakePlayer(const std::string& clip) {
    AudioPlayer& player = object().AddComponent<AudioPlayer>();
    player.clip = clip;
    return &player;
}

void SoundManager::PlayIfSoundOn(AudioPlayer* player) const {
    // Read at each call: the settings screen may have just changed it.
    const KeyValueStore* store = Platform::Get().store;
    if (player && store && store->GetInt(soundSettingKey) == 1) player->Play();
}

void SoundManager::PlaySuccessSound() {
    PlayIfSoundOn(successAudioSource);
}
void SoundManager::PlayFailureSound() {
    PlayIfSoundOn(failureAudioSource);
}
void SoundManager::PlayButtonPressSound() {
    PlayIfSoundOn(buttonPressAudioSource);
}
void SoundManager::PlayKeyPressSound() {
    PlayIfSoundOn(keyPressAudioSource);
}
void SoundManager::PlayCollectCoinsSound() {
    PlayIfSoundOn(collectCoinsAudioSource);
}

void SoundManager::PlayButtonSoundWithHaptic() {
    AppHaptics::PlayPreset(AppHaptics::PresetType::Selection);
    PlayButtonPressSound();
}

}  // namespace quorvel
