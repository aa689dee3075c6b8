#include "play/PuzzlePanel.h"

#include "platform/Utf8.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

void PuzzlePanel::LoadPuzzle(SceneObject& levelObject) {
    if (textMeshProPrefab) {
        for (Label* plain : levelObject.GetComponentsInChildren<Label>(false)) {
            if (plain->rich || !plain->enabled) continue;
            SceneObject& source = plain->object();
            SceneObject* parent = source.parent();
            if (!parent) continue;
            SceneObject& clone = textMeshProPrefab->Clone(*parent);
            clone.SetActive(true);
            clone.transform.localPosition = source.transform.localPosition;
            clone.transform.localEulerAngles = source.transform.localEulerAngles;
            clone.transform.localScale = source.transform.localScale;
            clone.transform.anchor = source.transform.anchor;
            clone.transform.pivot = source.transform.pivot;
            clone.transform.size = source.transform.size;
            Label* rich = clone.GetComponent<Label>();
            if (rich) {
                rich->rich = true;
                rich->alignment = plain->alignment;
                rich->color = plain->color;
                rich->text = plain->text;
                rich->fontSize = plain->fontSize;
                if (plain->face == montSerratRegular)
                    rich->face = montserratRegularTMPAsset;
                else if (plain->face == montserratThin)
                    rich->face = montserratThinTMPAsset;
            }
            source.SetActive(false);
            clone.tag = "OnScreen";
        }
    }
    AnimateIn();
}

void PuzzlePanel::AnimateIn() {
    SlideInFrom(Side::Right);
}

void PuzzlePanel::SetLevelCategoryName(const std::string& categoryName) {
    if (!puzzleCategoryText) return;
    puzzleCategoryText->text = categoryName == "idiom" || categoryName == "saying"
                                   ? "PHRASE"
                                   : Utf8::ToUpper(categoryName);
}

}  // namespace quorvel
