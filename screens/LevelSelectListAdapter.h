#pragma once

#include <functional>
#include <vector>

#include "platform/ListView.h"

namespace quorvel {

class GameController;
class LevelPackPanel;

// Feeds the level select's list with the packs of the current set, one pack card per item.
class LevelSelectListAdapter : public ListAdapter {
  public:
    GameController* gameController = nullptr;
    // Called on every card made, to bind what its presses do.
    std::function<void(LevelPackPanel&)> onCardMade;

    int ItemCount() const override;
    SceneObject& CreateItemView(SceneObject& content, int index) override;
    void FillItemView(SceneObject& view, int index) override;
    void ReleaseItemView(SceneObject& view, int index) override;
};

}  // namespace quorvel
