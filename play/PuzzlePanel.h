#pragma once

#include <string>
#include <vector>

#include "core/LevelContent.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "presentation/Screen.h"

namespace quorvel {

struct LevelData;

// Shows the current level's picture and its category line. The designer's plain labels are
// replaced by rich-text labels that look the same, which the controller later moves away and
// destroys; the panel then slides in from the right.
//
// Levels are records; the panel builds a level object only for the level it shows (and keeps
// the one sliding out while its labels still show), so the scene does not grow with the
// catalogue.
class PuzzlePanel : public Screen {
  public:
    SceneObject* levels = nullptr;             // where level objects are built (else the panel)
    SceneObject* textMeshProPrefab = nullptr;  // template holding one rich-text label
    std::string montSerratRegular = "regular";
    std::string montserratThin = "thin";
    std::string montserratRegularTMPAsset = "regular";
    std::string montserratThinTMPAsset = "thin";
    Label* puzzleCategoryText = nullptr;

    // The level object of a level: the one built for it while it still shows anything, else a
    // new one from its picture, standing among the others in catalogue order.
    SceneObject& LevelObject(const LevelData& level);
    struct BuiltLevel {
        const LevelData* level = nullptr;
        SceneObject* object = nullptr;
    };
    // The level objects built and not thrown away yet, in catalogue order.
    const std::vector<BuiltLevel>& builtLevels() const { return built_; }
    // Throws away the level objects that show nothing any more (pictures hidden, labels
    // destroyed): a level shown again is built afresh from its record.
    void DropSpentLevels();
    // A level object: one scene object with the picture's parts as inactive children.
    static SceneObject& BuildLevelObject(const std::vector<PicturePart>& picture,
                                         const std::string& name, SceneObject& container);

    void LoadPuzzle(SceneObject& levelObject);
    void AnimateIn();
    void SetLevelCategoryName(const std::string& categoryName);

  private:
    std::vector<BuiltLevel> built_;
};

}  // namespace quorvel
