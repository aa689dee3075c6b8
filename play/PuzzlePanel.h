#pragma once

#include <string>

#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "presentation/Screen.h"

namespace quorvel {

// Shows the current level's picture and its category line. The designer's plain labels are
// replaced by rich-text labels that look the same, which the controller later moves away and
// destroys; the panel then slides in from the right.
class PuzzlePanel : public Screen {
  public:
    SceneObject* textMeshProPrefab = nullptr;  // template holding one rich-text label
    std::string montSerratRegular = "regular";
    std::string montserratThin = "thin";
    std::string montserratRegularTMPAsset = "regular";
    std::string montserratThinTMPAsset = "thin";
    Label* puzzleCategoryText = nullptr;

    void LoadPuzzle(SceneObject& levelObject);
    void AnimateIn();
    void SetLevelCategoryName(const std::string& categoryName);
};

}  // namespace quorvel
