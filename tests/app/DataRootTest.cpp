/*
 * Checks how DataRoot::Find chooses the folder the game reads its data from. Each case fills some
 * folders of a scratch tree, passes them as Places and compares the folder found, or the error
 * text when there is none. The order is beside the binary, then QUORVEL_DATA_ROOT, then the
 * sources, which count only for a binary in the build tree. The last test uses the process's own
 * places, with the variable taken out of the environment while they are read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/DataRoot.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// An installed prefix, a folder QUORVEL_DATA_ROOT could name, a source tree and its build tree;
// each case fills some of them with data.
class DataRootTest : public ::testing::Test {
  protected:
    // The process id keeps runs at the same time out of each other's folders. The table test also
    // calls this before each case, so it must leave these folders present but empty.
    void SetUp() override {
        root = fs::temp_directory_path() / ("quorvel-dataroot-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* dir : {"prefix/bin", "env", "src", "build", "elsewhere"})
            fs::create_directories(root / dir);
    }
    void TearDown() override { fs::remove_all(root); }

    // Without assets the folder holds only content/, the half-filled state the search is expected
    // to pass over.
    void Fill(const std::string& dir, bool withAssets = true) {
        fs::create_directories(root / dir / "content");
        if (withAssets) fs::create_directories(root / dir / "assets");
    }
    std::string At(const std::string& dir) const { return (root / dir).string(); }

    fs::path root;
};

TEST_F(DataRootTest, LooksBesideTheBinaryThenTheVariableThenTheSourceTree) {
    struct Case {
        const char* name;
        const char* exeDir;  // relative to root
        // env puts data in the variable's folder, envSet makes the variable name it. The moved
        // copy has envSet without env, so its variable names an empty folder.
        bool beside, env, envAssets, source, envSet;
        const char* expected;  // relative to root; null when nothing is found
    };
    const Case cases[] = {
        {"installed copy wins over the variable", "prefix/bin", true, true, true, true, true,
         "prefix/share/quorvel"},
        {"variable when nothing is beside", "prefix/bin", false, true, true, true, true, "env"},
        {"variable from the build tree", "build", false, true, true, true, true, "env"},
        {"source tree from the build tree", "build", false, false, false, true, false, "src"},
        {"a half-filled variable folder is passed over", "build", false, true, false, true, true,
         "src"},
        {"a copy outside its build tree never reads the sources", "elsewhere", false, false, false,
         true, false, nullptr},
        {"a moved installed copy without data", "prefix/bin", false, false, false, true, true,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        SetUp();
        if (c.beside) Fill("prefix/share/quorvel");
        if (c.env) Fill("env", c.envAssets);
        if (c.source) Fill("src");
        DataRoot::Places places{At(c.exeDir), "../share/quorvel", c.envSet ? At("env") : "",
                                At("build"), At("src")};
        std::string error;
        std::optional<std::string> found = DataRoot::Find(places, error);
        if (c.expected) {
            ASSERT_TRUE(found) << error;
            EXPECT_EQ(fs::path(*found), fs::path(At(c.expected)));
        } else {
            EXPECT_FALSE(found);
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
            // The path is expected with its ".." resolved: from prefix/bin it reads
            // prefix/share/quorvel, from elsewhere share/quorvel directly under root.
            EXPECT_NE(
                error.find(At(c.exeDir).substr(0, At(c.exeDir).rfind('/')) + "/share/quorvel"),
                std::string::npos)
                << error;
            if (c.envSet) {
                EXPECT_NE(error.find(At("env") + " (QUORVEL_DATA_ROOT)"), std::string::npos)
                    << error;
            }
            EXPECT_EQ(error.find(At("src")), std::string::npos) << "not looked at: " << error;
        }
    }
}

TEST_F(DataRootTest, UnknownOwnFolderAndNoVariableSaysSo) {
    std::string error;
    EXPECT_FALSE(DataRoot::Find({"", "../share/quorvel", "", At("build"), At("src")}, error));
    EXPECT_NE(error.find("QUORVEL_DATA_ROOT"), std::string::npos) << error;
}

// The places compiled into this build: the test binary sits in the build tree, so without the
// variable it reads the sources.
TEST_F(DataRootTest, ThisBuildTreeFindsItsSources) {
    std::optional<std::string> saved;
    // Copied into a string first, as the pointer from getenv may not outlive the unsetenv below.
    if (const char* v = std::getenv("QUORVEL_DATA_ROOT")) saved = v;
    ::unsetenv("QUORVEL_DATA_ROOT");
    DataRoot::Places places = DataRoot::ForThisProcess();
    // Put back before the first assertion, so a failing one can't leave later tests without the
    // variable.
    if (saved) ::setenv("QUORVEL_DATA_ROOT", saved->c_str(), 1);

    EXPECT_EQ(fs::path(places.exeDir), fs::path(QUORVEL_BINARY).parent_path());
    EXPECT_EQ(places.fromBin, "../share/quorvel");
    std::string error;
    std::optional<std::string> found = DataRoot::Find(places, error);
    ASSERT_TRUE(found) << error;
    // Compares the folders themselves, so another spelling or a link on the way doesn't matter.
    EXPECT_TRUE(fs::equivalent(*found, QUORVEL_SOURCE_DIR));
}

}  // namespace
}  // namespace quorvel
