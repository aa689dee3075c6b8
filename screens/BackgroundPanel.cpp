/*
 * Shows one background picture, or the plain look, behind the puzzle and on the level complete
 * screen. Start restores the saved index; SetBackground only displays, so whoever changes the
 * choice has to store it.
 */
#include "screens/BackgroundPanel.h"

#include "core/StoreKeys.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"

namespace quorvel {

void BackgroundPanel::Start() {
    const KeyValueStore* store = Platform::Get().store;
    SetBackground(store && store->HasKey(StoreKeys::kBackgroundInUse)
                      ? store->GetInt(StoreKeys::kBackgroundInUse)
                      : -1);
}

void BackgroundPanel::SetBackground(int index) {
    // An index outside the list, such as a saved 12 when there are 12 pictures, falls back to the
    // plain look instead of reading past the end.
    const bool picture = index >= 0 && index < count();
    const std::string sprite = picture ? levelBackgroundSprites[index] : "";
    if (image) {
        image->sprite = sprite;
        image->preserveAspect = false;
        image->color = picture ? Color::White() : plainColor;
    }
    if (levelCompleteBackgroundPanel) {
        levelCompleteBackgroundPanel->sprite = sprite;
        levelCompleteBackgroundPanel->enabled = picture;
    }
    if (puzzleBackgroundPanel) puzzleBackgroundPanel->SetActive(picture);
}

}  // namespace quorvel
