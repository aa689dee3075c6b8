#include "app/CatalogueBuilder.h"

#include "core/ContentLoader.h"
#include "core/LevelData.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace quorvel {

SceneObject& CatalogueBuilder::BuildLevelObject(const LevelContent& level, const std::string& name,
                                                SceneObject& container) {
    SceneObject& levelObject = SceneObject::Create(name, container);
    levelObject.transform.size = {kPuzzleAreaWidth, kPuzzleAreaHeight};
    auto& data = levelObject.AddComponent<LevelData>();
    data.puzzleLines = level.puzzleLines;
    data.difficulty = level.difficulty;
    data.category = level.category;

    int index = 0;
    for (const PicturePart& part : level.picture) {
        SceneObject& o = SceneObject::Create("part" + std::to_string(index++), levelObject);
        o.transform.localPosition = {part.position.x, part.position.y, 0};
        o.transform.localEulerAngles.z = part.rotation;
        o.transform.localScale = {part.scale.x, part.scale.y, 1};
        if (part.kind == PicturePartKind::Image) {
            auto& image = o.AddComponent<Image>();
            image.sprite = part.value;
            image.color = part.color;
            image.raycastTarget = false;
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
            o.transform.size = {part.rect.x > 0 ? part.rect.x : natural.x * 1.1f + 20,
                                part.rect.y > 0 ? part.rect.y : natural.y * 1.2f + 10};
        }
        // The controller switches the parts on when the level loads.
        o.SetActive(false);
    }
    return levelObject;
}

void CatalogueBuilder::Build(const Catalogue& catalogue, SceneObject& container,
                             std::vector<LevelSet>& sets, std::vector<SceneObject*>& dailyLevels) {
    sets.clear();
    dailyLevels.clear();
    for (const SetContent& content : catalogue.sets) {
        LevelSet set;
        set.levelSetName = content.name;
        std::string prefix = LevelSetNameString(content.name);
        int levelIndex = 0;
        for (const PackContent& packContent : content.packs) {
            LevelPack pack;
            pack.levelPackName = packContent.name;
            pack.levelPackStyle = packContent.style;
            pack.levelPackId = packContent.id;
            pack.levelPackCoinUnlockAmount = packContent.coinPrice;
            pack.levelPackTrophyUnlockAmount = packContent.trophyPrice;
            for (const LevelContent& level : packContent.levels) {
                SceneObject& o =
                    BuildLevelObject(level, prefix + "_" + std::to_string(++levelIndex), container);
                pack.levels.push_back(&o);
                if (content.name == LevelSetName::DailyPuzzles) dailyLevels.push_back(&o);
            }
            set.levelPacks.push_back(std::move(pack));
        }
        int bonusIndex = 0;
        for (const LevelContent& level : content.bonusLevels)
            set.bonusLevels.push_back(&BuildLevelObject(
                level, prefix + "_bonus_" + std::to_string(bonusIndex++), container));
        sets.push_back(std::move(set));
    }
}

}  // namespace quorvel
