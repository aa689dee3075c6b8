// Every test process, and every game it starts, keeps its rasterised art in a scratch folder of
// its own, never in the user's cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TestCacheFolder : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvel-test-cache-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            dir_ = made;
            setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
        }
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

  private:
    std::string dir_;
};

const auto* const kFolder = ::testing::AddGlobalTestEnvironment(new TestCacheFolder);

}  // namespace
