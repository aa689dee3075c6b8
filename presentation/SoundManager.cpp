/*
 * Makes one player per clip on this object and plays it on request if the stored setting allows.
 * Start has to run first: until then the player pointers are null and the play calls do nothing.
 */
#include "presentation/SoundManager.h"

#include "platform/AudioPlayer.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "presentation/AppHaptics.h"

namespace quorvel {

void SoundManager::Start() {
    // The clip paths are read here, so scene data has to be in place before Start.
    successAudioSource = MakePlayer(successSound);
    failureAudioSource = MakePlayer(failureSound);
    wrongAnswerAudioSource = MakePlayer(wrongAnswerSound);
    buttonPressAudioSource = MakePlayer(buttonPressSound);
    keyPressAudioSource = MakePlayer(keyPressSound);
    collectCoinsAudioSource = MakePlayer(collectCoinsSound);
}

std::vector<std::string> SoundManager::clips() const {
    // A new sound needs an entry here as well as a player in Start.
    return {successSound,     failureSound,  wrongAnswerSound,
            buttonPressSound, keyPressSound, collectCoinsSound};
}

AudioPlayer* SoundManager::MakePlayer(const std::string& clip) {
    AudioPlayer& player = object().AddComponent<AudioPlayer>();
    player.clip = clip;
    return &player;
}

void SoundManager::PlayIfSoundOn(AudioPlayer* player) const {
    // Read at each call: the settings screen may have just changed it.
    const KeyValueStore* store = Platform::Get().store;
    // Only a stored 1 plays; with no store or any other value the call is silent.
    if (player && store && store->GetInt(soundSettingKey) == 1) player->Play();
}

void SoundManager::PlaySuccessSound() {
    PlayIfSoundOn(successAudioSource);
}
void SoundManager::PlayFailureSound() {
    PlayIfSoundOn(failureAudioSource);
}
void SoundManager::PlayWrongAnswerSound() {
    PlayIfSoundOn(wrongAnswerAudioSource);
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
    // Called outside PlayIfSoundOn, so switching sounds off leaves the haptic alone.
    AppHaptics::PlayPreset(AppHaptics::PresetType::Selection);
    PlayButtonPressSound();
}

}  // namespace quorvel
