/*
 * Runs the panel where the player picks a name and an avatar. Show() prepares the input field
 * once, then redraws the name counter and the avatar buttons. An avatar is stored as soon as it is
 * pressed, but the name only when Okay is pressed, after which the tournament manager and panel
 * are brought up to date and this panel hides.
 */
#include "engagement/PlayerAvatarPanel.h"

#include <string>

#include "core/Constants.h"
#include "core/StoreKeys.h"
#include "core/TournamentRules.h"
#include "engagement/TournamentManager.h"
#include "engagement/TournamentPanel.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Utf8.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

constexpr Color kCountGrey = Color::Rgb255(138, 147, 163);  // the captions' grey

}  // namespace

void PlayerAvatarPanel::Show() {
    object().SetActive(true);
    if (card) PopIn(card->transform, 0.3f);
    KeyValueStore& store = *Platform::Get().store;
    // Runs once, so that reopening neither adds a second change listener nor draws another
    // placeholder. Without an input field the flag stays unset and the setup is tried again on the
    // next Show().
    if (!shownOnce_ && playerNameInputField) {
        shownOnce_ = true;
        playerNameInputField->characterLimit = TournamentRules::PLAYER_NAME_LIMIT;
        playerNameInputField->onChanged.Add([this] { RefreshNameCount(); });
        if (store.HasKey(StoreKeys::kMyPlayerName)) {
            playerNameInputField->SetText(store.GetString(StoreKeys::kMyPlayerName));
        } else {
            const int n = Platform::Get().random->Range(2000, 9800);
            // A draw of 4321 gives "PLAYER_14321", 12 characters and so within the name limit.
            // ChosenName() falls back to this text, so it can become the stored name.
            playerNameInputField->SetPlaceholder("PLAYER_1" + std::to_string(n));
        }
    }
    RefreshNameCount();
    RefreshAvatars();
}

void PlayerAvatarPanel::RefreshNameCount() {
    if (!nameCountText || !playerNameInputField) return;
    const int limit = playerNameInputField->characterLimit;
    // Counts graphemes, not bytes, so an accented letter counts as one. Only typed text counts: an
    // empty field shows 0 even though its placeholder would be saved.
    const int n = static_cast<int>(Utf8::Graphemes(playerNameInputField->text()).size());
    nameCountText->text = std::to_string(n) + " / " + std::to_string(limit);
    // Red at the limit: what is typed after it is not taken.
    nameCountText->color = n >= limit ? Constants::SETTINGS_OFF_RED : kCountGrey;
}

void PlayerAvatarPanel::RefreshAvatars() {
    // Without a tournament manager the first avatar is shown as selected.
    const int selected = tournamentManager ? tournamentManager->MyAvatarIndex() : 0;
    for (size_t i = 0; i < avatarButtons.size(); ++i) {
        Button* b = avatarButtons[i];
        if (!b) continue;
        const bool on = static_cast<int>(i) == selected;
        // Running animations go first, so that none overrides the scale set next.
        RemoveAllAnimations(b->transform());
        b->transform().localScale = on ? Vec3{1.1f, 1.1f, 1.1f} : Vec3::One();
        if (Image* frame = b->object().image())
            frame->color =
                on ? Constants::AVATAR_COLOR_SELECTED : Constants::AVATAR_COLOR_UNSELECTED;
    }
}

void PlayerAvatarPanel::AvatarButtonPressed(int index) {
    // A position in avatarButtons is the stored avatar index, so reordering the buttons changes
    // which one a saved choice selects.
    if (index < 0 || index >= static_cast<int>(avatarButtons.size())) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    Platform::Get().store->SetInt(StoreKeys::kMyPlayerAvatarIndex, index);
    RefreshAvatars();
}

std::string PlayerAvatarPanel::ChosenName() const {
    if (!playerNameInputField) return {};
    return playerNameInputField->text().empty() ? playerNameInputField->placeholder()
                                                : playerNameInputField->text();
}

void PlayerAvatarPanel::OkayButtonPressed() {
    // Once the panel has been hidden, a further press does nothing.
    if (!object().activeInHierarchy()) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    // Stored before the calls below, so that the manager and the panel can pick up the new name.
    Platform::Get().store->SetString(StoreKeys::kMyPlayerName, ChosenName());
    if (playerNameInputField) playerNameInputField->Blur();
    if (tournamentManager) tournamentManager->UpdateMyPlayer();
    if (tournamentPanel) tournamentPanel->Refresh();
    object().SetActive(false);
}

}  // namespace quorvel
