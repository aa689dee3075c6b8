/*
 * Exercises the static SaveManager calls against whatever store Platform::Get() points at. The
 * fixture puts an in-memory store there before a test body and the former pointer back afterwards,
 * so saved keys do not pass from one test to the next. The death test works on the platform
 * pointer directly, and the last test checks level and colour constants rather than storage.
 */
#include <gtest/gtest.h>

#include "core/Constants.h"
#include "core/SaveManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"

namespace quorvel {
namespace {

class SaveManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Platform::Get().store;
        Platform::Get().store = store_.get();
    }
    // The platform holds a bare pointer. It is put back before store_ is destroyed with the
    // fixture, so it does not dangle.
    void TearDown() override { Platform::Get().store = saved_; }

    std::unique_ptr<KeyValueStore> store_ = KeyValueStore::InMemory();
    KeyValueStore* saved_ = nullptr;
};

TEST_F(SaveManagerTest, GoesThroughTheInstalledStore) {
    SaveManager::SaveInt("coins", 120);
    SaveManager::SaveFloat("volume", 0.5f);
    SaveManager::SaveString("my_player_name", "Ada");
    EXPECT_EQ(store_->GetInt("coins"), 120);
    EXPECT_EQ(SaveManager::LoadInt("coins"), 120);
    EXPECT_EQ(SaveManager::LoadFloat("volume"), 0.5f);
    EXPECT_EQ(SaveManager::LoadString("my_player_name"), "Ada");
    EXPECT_EQ(&SaveManager::store(), store_.get());
    SaveManager::DeleteKey("coins");
    EXPECT_FALSE(SaveManager::HasKey("coins"));
    SaveManager::Save();
}

TEST_F(SaveManagerTest, NeverWrittenKeysReadAsDefaults) {
    EXPECT_EQ(SaveManager::LoadInt("hints"), 0);
    EXPECT_EQ(SaveManager::LoadFloat("hints"), 0.0f);
    EXPECT_EQ(SaveManager::LoadString("hints"), "");
    EXPECT_FALSE(SaveManager::HasKey("hints"));
}

TEST_F(SaveManagerTest, AFlagIsSetOnlyByExactlyOne) {
    SaveManager::SaveInt("one", 1);
    SaveManager::SaveInt("two", 2);
    SaveManager::SaveInt("minus_one", -1);
    SaveManager::SaveInt("zero", 0);
    SaveManager::SaveFloat("float_one", 1.0f);
    SaveManager::SaveString("string_one", "1");
    EXPECT_TRUE(SaveManager::IsFlagSet("one"));
    // A value of another type under the key does not count, even 1.0f or "1".
    for (const char* key : {"two", "minus_one", "zero", "float_one", "string_one", "absent"}) {
        EXPECT_FALSE(SaveManager::IsFlagSet(key)) << key;
    }
    // Presence-only flags still see them.
    EXPECT_TRUE(SaveManager::HasKey("two"));
}

TEST(SaveManagerDeathTest, StopsWithAMessageWhenNoStoreIsInstalled) {
    KeyValueStore* saved = Platform::Get().store;
    Platform::Get().store = nullptr;
    // EXPECT_DEATH runs the call in a child process, so this one lives on and can restore the
    // pointer.
    EXPECT_DEATH(SaveManager::LoadInt("coins"), "no key/value store is installed");
    Platform::Get().store = saved;
}

TEST(ConstantsTest, LevelThresholdsMatchOnlyTheirOwnLevel) {
    for (int level = 1; level <= 40; ++level) {
        EXPECT_EQ(static_cast<float>(level) == Constants::RATING_PROMPT_LEVEL_NUM, level == 7);
        EXPECT_EQ(static_cast<float>(level) == Constants::SECOND_RATING_PROMPT_LEVEL_NUM,
                  level == 28);
    }
    // The one alpha that is not a multiple of 1/255 keeps its exact float value.
    EXPECT_EQ(Constants::LEVEL_PACK_WHITE_COLOR.a, 0.86f);
    // 0.86 * 255 is 219.3, so a channel rounded to a byte would come back as 219 / 255, about
    // 0.8588, and fail here.
    EXPECT_NE(Constants::LEVEL_PACK_WHITE_COLOR.a, 219 / 255.0f);
}

}  // namespace
}  // namespace quorvel
