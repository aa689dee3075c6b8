/*
 * Plays through a disk that begins refusing writes in the middle of a level, then recovers. The
 * fixture can read both sides: the live store through the game, and the file itself through
 * OnDisk, so a test can compare what the player sees with what a restart would find. The steps
 * build on each other, as the coins earned in one level are the base for the check after the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/Label.h"
#include "tests/FailingDisk.h"
#include "tests/platform/StoreFiles.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// The disk stops taking the save in the middle of play.
class SaveProblemTest : public HudGame {
  protected:
    SceneObject* Banner() { return app->scene().canvas->Find("SaveNotice/saveNoticeBanner"); }
    std::string BannerText() {
        Label* label = Banner() ? Banner()->GetComponentInChildren<Label>(true) : nullptr;
        return label ? label->text : "";
    }
    std::string OnDisk(const std::string& key) {
        return fixture::StoredValue(dir / "store.db", key);
    }
    // Starts with CloseOffers because level 5 opens with an offer lying over the play.
    void PlayLevelThroughNext() {
        CloseOffers();
        SolveAndShowPanel();
        Seconds(4.5);
        Tap(*panel().noThanksButton);
        Seconds(4);
    }

    fixture::FailingDisk disk;
};

TEST_F(SaveProblemTest, ThePlayerIsToldOnceAndTheProgressReachesTheDiskWhenItCan) {
    // Levels 4 and 5 open no gift: NEXT pays their coins and moves on.
    Start({{"level", 4}, {"coins", 100}});
    ASSERT_NE(Banner(), nullptr);
    EXPECT_FALSE(Shown(Banner())) << "nothing to tell while the disk takes the save";

    // The file is frozen from here at level 4 and 100 coins, which the OnDisk checks below count
    // on.
    disk.failWith = SQLITE_FULL;
    SolveAndShowPanel();
    EXPECT_TRUE(Shown(Banner())) << "the solve was the first write refused";
    EXPECT_EQ(BannerText(), "Your progress cannot be saved: the disk is full");
    Seconds(4.5);
    Tap(*panel().noThanksButton);
    Seconds(4);
    EXPECT_EQ(c().curLevelSet->levelNum, 5);
    const int afterFour = c().numCoins;
    EXPECT_GT(afterFour, 100);
    EXPECT_EQ(store().GetInt("coins"), afterFour) << "the game goes on from what it shows";
    EXPECT_EQ(OnDisk("level"), "4") << "the disk keeps the last moment it took";
    EXPECT_EQ(OnDisk("coins"), "100");

    EXPECT_FALSE(Shown(Banner())) << "the banner goes after a few seconds";
    PlayLevelThroughNext();
    EXPECT_EQ(c().curLevelSet->levelNum, 6);
    const int afterFive = c().numCoins;
    EXPECT_GT(afterFive, afterFour);
    EXPECT_FALSE(Shown(Banner())) << "told once, not at every write";

    disk.failWith = SQLITE_OK;
    // No move is made in this second, so the values held back must be written without a new change
    // to set them off.
    Seconds(1);
    EXPECT_EQ(store().writeProblem(), KeyValueStore::WriteProblem::None);
    // Compares the 32-bit integers and passes over values of other types.
    for (const auto& [key, value] : store().all()) {
        if (const auto* number = std::get_if<int32_t>(&value)) {
            EXPECT_EQ(OnDisk(key), std::to_string(*number)) << key;
        }
    }
    EXPECT_EQ(OnDisk("level"), "6");
    EXPECT_EQ(OnDisk("coins"), std::to_string(afterFive));

    // A kill now loses nothing.
    Relaunch();
    EXPECT_EQ(c().curLevelSet->levelNum, 6);
    EXPECT_EQ(c().numCoins, afterFive);
}

}  // namespace
}  // namespace quorvel
