#include "screens/LevelSelectListAdapter.h"

#include <string>

#include "platform/SceneObject.h"
#include "play/GameController.h"
#include "presentation/TransformExtension.h"
#include "screens/LevelPackPanel.h"

namespace quorvel {

int LevelSelectListAdapter::ItemCount() const {
    if (!gameController || !gameController->curLevelSet) return 0;
    return static_cast<int>(gameController->curLevelSet->levelPacks.size());
}

SceneObject& LevelSelectListAdapter::CreateItemView(SceneObject& content, int index) {
    SceneObject& view = SceneObject::Create("levelPack" + std::to_string(index), content);
    LevelPackPanel& card = LevelPackPanel::Build(view);
    if (onCardMade) onCardMade(card);
    return view;
}

void LevelSelectListAdapter::FillItemView(SceneObject& view, int index) {
    LevelPackPanel* card = view.GetComponent<LevelPackPanel>();
    if (!card || !gameController || !gameController->curLevelSet) return;
    LevelSet& set = *gameController->curLevelSet;
    if (index < 0 || index >= static_cast<int>(set.levelPacks.size())) return;
    const bool hasBonus = index <= static_cast<int>(set.bonusLevels.size()) - 1;
    card->SetLevelPack(set.levelPacks[index], index, hasBonus, *gameController);
    // Named after the pack it shows now, so a script finds a pack's card whatever view holds it.
    view.name = "levelPack" + std::to_string(index);
}

void LevelSelectListAdapter::ReleaseItemView(SceneObject& view, int) {
    // A pop-in or pop-out under way belongs to the pack the view showed.
    if (LevelPackPanel* card = view.GetComponent<LevelPackPanel>()) {
        if (card->unlockButton) RemoveAllAnimations(card->unlockButton->transform());
        if (card->bonusLevelPackCircle.root)
            RemoveAllAnimations(card->bonusLevelPackCircle.root->transform);
    }
}

}  // namespace quorvel
