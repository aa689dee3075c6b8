/*
 * Runs the game binary on a scratch copy of the content and assets folders and checks how start-up
 * ends. The fixture makes the copy, a case edits or deletes a file in it, and the run hands back
 * the exit code and the standard error text. One test starts the untouched copy, so a failure in
 * the table of faults can be put down to the fault and not to the copying. The folder is shared by
 * the cases of that table, which is why it is rebuilt before each of them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// An exit code of -1 means the game did not end by itself, for instance because a signal stopped
// it.
struct StartResult {
    int exitCode = -1;
    std::string err;
};

// The game started on a copy of the shipped content and assets, with one thing broken, as a
// designer editing the files would break it.
class StartupContent : public ::testing::Test {
  public:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("quorvel-startup-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Needed when SetUp runs again on the same path: a copy without an overwrite option fails
        // on files that already exist.
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(QUORVEL_SOURCE_DIR "/content", root / "content", fs::copy_options::recursive);
        fs::copy(QUORVEL_SOURCE_DIR "/assets", root / "assets", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    // Changes the first match only. The assertion makes a text that is no longer in the layout
    // fail the test, where otherwise the case would start an unbroken game.
    void Replace(const std::string& layout, const std::string& from, const std::string& to) {
        fs::path file = root / "content" / "layouts" / layout;
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << layout;
        text.replace(at, from.size(), to);
        std::ofstream(file) << text;
    }

    StartResult Start() {
        fs::path err = root / "err.txt";
        // The paths are in single quotes for the shell. Standard output is thrown away and
        // standard error goes to a file inside the scratch folder, so it disappears with it.
        std::string cmd = "QUORVEL_DATA_ROOT='" + root.string() + "' " QUORVEL_BINARY +
                          std::string(" --headless --data-dir '") + (root / "data").string() +
                          "' --now 2024-03-05T10:00:00Z --seed 7 >/dev/null 2>'" + err.string() +
                          "'";
        int status = std::system(cmd.c_str());
        StartResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream e(err);
        r.err.assign(std::istreambuf_iterator<char>(e), {});
        return r;
    }

    fs::path root;
};

TEST_F(StartupContent, TheCopiedContentStarts) {
    StartResult r = Start();
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

struct BrokenCase {
    const char* name;
    std::function<void(StartupContent&)> breakIt;
    std::vector<std::string> named;  // what the one-line error must say
};

// Each fault stops start-up with exit code 1 and one line that names what is wrong and where.
TEST_F(StartupContent, BrokenContentStopsStartUpNamingTheFault) {
    const BrokenCase cases[] = {
        {"renamed button",
         [](StartupContent& t) {
             t.Replace("header.json", "\"name\": \"homeButton\"", "\"name\": \"houseButton\"");
         },
         {"scene.json: the layouts lack HeaderPanel/TopBar/homeButton"}},
        {"renamed screen root, named once",
         [](StartupContent& t) {
             // The expected text ends in a newline right after the panel's name, so the message
             // may not go on to list the objects below the renamed root.
             t.Replace("hints.json", "\"name\": \"HintPanel\"", "\"name\": \"HintsPanel\"");
         },
         {"the layouts lack PuzzlePanel/HintPanel\n"}},
        {"two renamed objects, both named",
         [](StartupContent& t) {
             t.Replace("header.json", "\"name\": \"homeButton\"", "\"name\": \"houseButton\"");
             t.Replace("levelcomplete.json", "\"name\": \"claimButton\"",
                       "\"name\": \"clamButton\"");
         },
         {"HeaderPanel/TopBar/homeButton", "LevelCompletePanel/levelCompleteButtons/claimButton"}},
        {"unknown layout key",
         [](StartupContent& t) {
             // The name stays as it was and only a key is added, so the lookup of homeButton still
             // works and the unknown key is the single fault.
             t.Replace("header.json", "\"name\": \"homeButton\",",
                       "\"name\": \"homeButton\", \"rotaton\": 10,");
         },
         {"header.json: HeaderPanel/TopBar/homeButton: unknown key \"rotaton\""}},
        {"sprite missing",
         [](StartupContent& t) { fs::remove(t.root / "assets" / "sprites" / "ui" / "coin.svg"); },
         {"content/layouts/", ": image: sprite \"sprites/ui/coin.svg\" does not exist under"}},
        {"font missing",
         [](StartupContent& t) { fs::remove(t.root / "assets" / "fonts" / "Montserrat-Bold.ttf"); },
         {"fonts/Montserrat-Bold.ttf is missing", "`bash scripts/install-deps.sh`"}},
    };
    for (const BrokenCase& c : cases) {
        // Undoes the fault of the case before; otherwise faults would pile up and the one-line
        // check below could not tell them apart.
        SetUp();
        c.breakIt(*this);
        StartResult r = Start();
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        for (const std::string& piece : c.named)
            EXPECT_NE(r.err.find(piece), std::string::npos) << c.name << ": " << r.err;
    }
}

}  // namespace
