#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/AnalyticsKit.h"
#include "app/GameScene.h"
#include "core/ContentLoader.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "play/PuzzlePanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// Levels are records: the scene holds the level on show and the one sliding away, never the
// catalogue.
class LevelObjectsTest : public HudGame {
  protected:
    SceneObject& container() { return *app->scene().puzzle->levels; }
    // The level objects standing in the scene, in draw order.
    std::vector<std::string> Built() {
        std::vector<std::string> names;
        for (const auto& child : container().children())
            if (!child->destroyed()) names.push_back(child->name);
        return names;
    }
    void Load(LevelSetName set, int level) {
        c().SetCurLevelSet(set);
        c().curLevelType = LevelType::Normal;
        c().curLevelSet->levelNum = level;
        c().LoadLevel();
        Frame();
    }
    // The rich labels of a level object by tag.
    int Labels(const std::string& levelName, const std::string& tag) {
        int n = 0;
        SceneObject* level = container().Find(levelName);
        if (!level) return 0;
        for (Label* l : level->GetComponentsInChildren<Label>(true))
            if (l->rich && l->object().tag == tag) ++n;
        return n;
    }
};

TEST_F(LevelObjectsTest, OnlyTheShownLevelAndTheOneLeavingAreBuilt) {
    Start({{"level", 12}});  // the menu: no level yet
    EXPECT_TRUE(Built().empty());

    Load(LevelSetName::WordPuzzles, 12);
    EXPECT_EQ(Built(), std::vector<std::string>{"WordPuzzles_12"});
    ASSERT_GT(Labels("WordPuzzles_12", "OnScreen"), 0);

    // The old picture's words slide away with the panel while the new level comes in.
    Load(LevelSetName::WordPuzzles, 13);
    EXPECT_EQ(Built(), (std::vector<std::string>{"WordPuzzles_12", "WordPuzzles_13"}));
    EXPECT_GT(Labels("WordPuzzles_12", "OffScreen"), 0);
    EXPECT_EQ(Labels("WordPuzzles_12", "OnScreen"), 0);

    // One load later they are gone, and with them the level's object.
    Load(LevelSetName::WordPuzzles, 14);
    EXPECT_EQ(Built(), (std::vector<std::string>{"WordPuzzles_13", "WordPuzzles_14"}));
}

TEST_F(LevelObjectsTest, LevelObjectsStandInCatalogueOrder) {
    Start({{"level", 12}});
    Load(LevelSetName::EmojiPuzzles, 3);
    // An earlier set's level goes before it, whichever loaded first: the words of the one
    // leaving draw beneath the new picture exactly when the catalogue put them there.
    Load(LevelSetName::WordPuzzles, 20);
    EXPECT_EQ(Built(), (std::vector<std::string>{"WordPuzzles_20", "EmojiPuzzles_3"}));
    Load(LevelSetName::WordPuzzles, 7);
    EXPECT_EQ(Built(), (std::vector<std::string>{"WordPuzzles_7", "WordPuzzles_20"}));
}

TEST_F(LevelObjectsTest, ThePictureOfALevelShownAgainIsWhole) {
    Start({{"level", 12}});
    Load(LevelSetName::WordPuzzles, 12);
    const int words = Labels("WordPuzzles_12", "OnScreen");
    Load(LevelSetName::WordPuzzles, 13);
    Load(LevelSetName::WordPuzzles, 12);  // its old object still shows words sliding away
    EXPECT_EQ(Labels("WordPuzzles_12", "OnScreen"), words);
    Load(LevelSetName::WordPuzzles, 13);
    Load(LevelSetName::WordPuzzles, 14);
    Load(LevelSetName::WordPuzzles, 12);  // built afresh from its record
    EXPECT_EQ(Labels("WordPuzzles_12", "OnScreen"), words);
    EXPECT_EQ(Labels("WordPuzzles_12", "OffScreen"), 0);
}

size_t CountObjects(const SceneObject& o) {
    size_t n = 1;
    for (const auto& child : o.children()) n += CountObjects(*child);
    return n;
}

TEST_F(LevelObjectsTest, TheSceneDoesNotGrowWithTheCatalogue) {
    Start({{"level", 12}});
    const Platform& p = Platform::Get();
    CatalogueLoadResult loaded = ContentLoader::LoadCatalogue(p.contentDir, p.assetsDir);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    Catalogue big = *loaded.catalogue;
    for (SetContent& set : big.sets) {
        std::vector<PackContent> packs = set.packs;
        for (int copy = 0; copy < 2; ++copy)
            set.packs.insert(set.packs.end() - 1, packs.begin(), packs.end() - 1);
    }
    std::string error;
    SceneSetup setup;
    setup.contentDir = p.contentDir;
    setup.assetsDir = p.assetsDir;
    setup.analytics = &AnalyticsKit::i();
    std::unique_ptr<GameScene> shipped = GameScene::Build(*loaded.catalogue, setup, error);
    ASSERT_TRUE(shipped) << error;
    std::unique_ptr<GameScene> tripled = GameScene::Build(big, setup, error);
    ASSERT_TRUE(tripled) << error;
    EXPECT_GT(tripled->controller->levelRecords.size(),
              2 * shipped->controller->levelRecords.size());
    EXPECT_EQ(CountObjects(*tripled->root), CountObjects(*shipped->root));
}

}  // namespace
}  // namespace quorvel
