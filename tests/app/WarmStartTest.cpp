#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The game binary started twice on one cache folder: the first start makes its pictures and
// keeps them; the second finds them all, loads no vector art library
// and draws the same level screen.
class WarmStart : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorvel-warm-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // One start drawing the level screen into a screenshot; returns the log lines it wrote.
    std::string Start(const std::string& shot) {
        const fs::path log = dir_ / "data" / "quorvel.log";
        std::string before = Read(log);
        // Past the loading cover, with the first level on screen.
        std::ofstream(dir_ / "shot.txt")
            << "wait 1.5\nscreenshot " << (dir_ / shot).string() << "\n";
        std::string cmd = "XDG_CACHE_HOME='" + (dir_ / "cache").string() + "' " +
                          std::string(QUORVEL_BINARY) + " --headless --data-dir '" +
                          (dir_ / "data").string() + "' --now 2024-03-05T10:00:00Z --seed 7" +
                          " --script '" + (dir_ / "shot.txt").string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return Read(log).substr(before.size());
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

TEST_F(WarmStart, LoadsNoVectorLibraryAndDrawsTheSameScreen) {
    std::string cold = Start("cold.png");
    EXPECT_NE(cold.find("Vector art library loaded"), std::string::npos) << cold;
    std::string warm = Start("warm.png");
    EXPECT_EQ(warm.find("Vector art library loaded"), std::string::npos) << warm;
    EXPECT_EQ(Read(dir_ / "warm.png"), Read(dir_ / "cold.png"));
    EXPECT_FALSE(Read(dir_ / "cold.png").empty());
}

}  // namespace
