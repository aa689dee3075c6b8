#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Image.h"
#include "platform/SceneObject.h"

namespace quorvel {

// The background picture in use, full-screen behind the puzzle and on the level complete screen.
class BackgroundPanel : public Behaviour {
  public:
    static constexpr int SNOWY_FIRST = 9;
    static constexpr int SNOWY_LAST = 11;

    std::vector<std::string> levelBackgroundSprites;
    Image* image = nullptr;  // the full-screen picture
    SceneObject* puzzleBackgroundPanel = nullptr;
    Image* levelCompleteBackgroundPanel = nullptr;
    Color plainColor = Color::White();

    void Start() override;
    void SetBackground(int index);
    int count() const { return static_cast<int>(levelBackgroundSprites.size()); }
};

}  // namespace quorvel
