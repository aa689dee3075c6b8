#include "play/PuzzlePanel.h"

#include <utf8proc.h>

#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

std::string ToUpper(const std::string& text) {
    std::string result;
    // Case-map code point by code point so non-ASCII categories upper-case too.
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) break;
        utf8proc_uint8_t buf[4];
        utf8proc_ssize_t m = utf8proc_encode_char(utf8proc_toupper(cp), buf);
        result.append(reinterpret_cast<char*>(buf), static_cast<size_t>(m));
        p += n;
        left -= n;
    }
    return result;
}

}  // namespace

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
    puzzleCategoryText->text =
        categoryName == "idiom" || categoryName == "saying" ? "PHRASE" : ToUpper(categoryName);
}

}  // namespace quorvel
