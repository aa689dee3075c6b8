/*
 * Builds the scene object of a level from its picture record, puts it on show and throws it away
 * once it is spent. LevelObject returns the object already built for a record or builds one whose
 * parts start inactive; LoadPuzzle then swaps its plain labels for rich-text clones and slides the
 * panel in. DropSpentLevels destroys objects with nothing left to show. All of this rests on
 * built_, which stays sorted by level ordinal and holds plain pointers to the records, so those
 * must outlive their entries.
 */
#include "play/PuzzlePanel.h"

#include <algorithm>

#include "core/ContentLoader.h"
#include "core/LevelData.h"
#include "platform/Image.h"
#include "platform/Utf8.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

// Nothing of it can show again until it is loaded again: every part hidden or destroyed.
bool Spent(const SceneObject& levelObject) {
    // True as well for an object without children, and for a freshly built one whose parts are all
    // still inactive, so the parts must be switched on before DropSpentLevels runs. Only the
    // children's own flags count: hiding the level object itself does not make it spent.
    return std::none_of(levelObject.children().begin(), levelObject.children().end(),
                        [](const auto& c) { return !c->destroyed() && c->activeSelf(); });
}

}  // namespace

SceneObject& PuzzlePanel::BuildLevelObject(const std::vector<PicturePart>& picture,
                                           const std::string& name, SceneObject& container) {
    SceneObject& levelObject = SceneObject::Create(name, container);
    levelObject.transform.size = {kPuzzleAreaWidth, kPuzzleAreaHeight};
    int index = 0;
    for (const PicturePart& part : picture) {
        SceneObject& o = SceneObject::Create("part" + std::to_string(index++), levelObject);
        o.transform.localPosition = {part.position.x, part.position.y, 0};
        o.transform.localEulerAngles.z = part.rotation;
        o.transform.localScale = {part.scale.x, part.scale.y, 1};
        if (part.kind == PicturePartKind::Image) {
            auto& image = o.AddComponent<Image>();
            image.sprite = part.value;
            image.color = part.color;
            image.raycastTarget = false;
            // Only the width decides: a rect with no positive width is replaced whole by the
            // default square.
            o.transform.size = part.rect.x > 0 ? part.rect
                                               : Vec2{ContentLoader::DEFAULT_IMAGE_SIZE,
                                                      ContentLoader::DEFAULT_IMAGE_SIZE};
        } else {
            auto& label = o.AddComponent<Label>();
            label.text = part.value;
            label.face = part.face;
            label.fontSize = part.fontSize;
            label.color = part.kind == PicturePartKind::Emoji ? Color::White() : part.color;
            label.alignment = part.alignment;
            Vec2 natural = ContentLoader::EstimateTextSize(part.value, part.face, part.fontSize);
            // Each axis is decided alone, so a record may fix the width and leave the height to
            // the estimate. An estimate of 100 by 40 becomes 130 by 58, leaving a margin around
            // the text.
            o.transform.size = {part.rect.x > 0 ? part.rect.x : natural.x * 1.1f + 20,
                                part.rect.y > 0 ? part.rect.y : natural.y * 1.2f + 10};
        }
        // The controller switches the parts on when the level loads.
        o.SetActive(false);
    }
    return levelObject;
}

SceneObject& PuzzlePanel::LevelObject(const LevelData& level) {
    // Entries whose object is gone are dropped first, so that the search can neither return one
    // nor take a sibling index from it.
    std::erase_if(built_, [](const BuiltLevel& b) { return b.object->destroyed(); });
    auto after = std::find_if(built_.begin(), built_.end(), [&](const BuiltLevel& b) {
        return b.level->ordinal >= level.ordinal;
    });
    // The match is by the record's address, not its ordinal: a copy of the same LevelData would
    // get a second object.
    if (after != built_.end() && after->level == &level) return *after->object;
    SceneObject& container = levels ? *levels : object();
    SceneObject& built = BuildLevelObject(level.picture, level.name, container);
    // With ordinals 3 and 7 built, asking for 5 stops at 7: the new object takes the sibling index
    // of 7 and its entry goes in between. With no later level, both go last.
    if (after != built_.end()) built.SetSiblingIndex(after->object->siblingIndex());
    built_.insert(after, {&level, &built});
    return built;
}

void PuzzlePanel::DropSpentLevels() {
    std::erase_if(built_, [](const BuiltLevel& b) {
        // Already destroyed elsewhere, so only the entry goes.
        if (b.object->destroyed()) return true;
        if (!Spent(*b.object)) return false;
        b.object->Destroy();
        return true;
    });
}

void PuzzlePanel::LoadPuzzle(SceneObject& levelObject) {
    if (textMeshProPrefab) {
        for (Label* plain : levelObject.GetComponentsInChildren<Label>(false)) {
            // The clones live inside the level object too, so skipping rich labels keeps a second
            // call from cloning them again.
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
                // A face that matches neither name leaves the clone with the template's own face.
                if (plain->face == montSerratRegular)
                    rich->face = montserratRegularTMPAsset;
                else if (plain->face == montserratThin)
                    rich->face = montserratThinTMPAsset;
            }
            // The plain label is hidden rather than destroyed; from here on the active clone is
            // what keeps the level from counting as spent.
            source.SetActive(false);
            clone.tag = "OnScreen";
        }
    }
    // The panel slides in even without a template, and the plain labels then stay as they are.
    AnimateIn();
}

void PuzzlePanel::AnimateIn() {
    SlideInFrom(Side::Right);
}

void PuzzlePanel::SetLevelCategoryName(const std::string& categoryName) {
    if (!puzzleCategoryText) return;
    // The comparison is case-sensitive: "idiom" shows as PHRASE, but "Idiom" would show as IDIOM.
    puzzleCategoryText->text = categoryName == "idiom" || categoryName == "saying"
                                   ? "PHRASE"
                                   : Utf8::ToUpper(categoryName);
}

}  // namespace quorvel
