/*
 * Starts the game binary as a separate process under bad conditions and checks its exit code, its
 * output and what it leaves on disk. Runs that end by themselves go through the shell and are
 * collected whole, while a game that must stay up is forked with a pipe as its script. The tests
 * on the folder lock combine both: they hold a game idle, wait for its first answer, then run
 * another on the same data folder. Saves are prepared or read back through the key-value store
 * only while no game holds the folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"
#include "tests/SmallTmpfs.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Result {
    int exitCode = -1;
    std::string out, err;
};

// Runs the game binary through the shell; `prefix` goes before it (environment changes).
Result RunGame(const std::string& args, const std::string& prefix = "") {
    // The name depends on the process id alone, so two calls at the same time in one process would
    // share the file; the tests call this one after the other.
    const std::string errFile =
        (fs::temp_directory_path() / ("quorvel-startup-" + std::to_string(::getpid()) + ".err"))
            .string();
    const std::string cmd =
        prefix + " " + std::string(QUORVEL_BINARY) + " " + args + " 2>'" + errFile + "'";
    Result r;
    FILE* pipe = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) r.out += buf.data();
    // pclose waits for the command to end, so the error file is complete when it is read below.
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    fs::remove(errFile);
    return r;
}

// Counts newline characters, so a last line without one is not counted.
size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// A game started on a script read from a pipe that the test holds: it stays up, idle, until the
// test writes "quit", closes the pipe or kills it.
struct RunningGame {
    pid_t pid = -1;
    int script = -1;  // write end of the game's standard input

    static RunningGame Start(const std::vector<std::string>& args, const std::string& outFile) {
        int fds[2];
        // With no pipe the pid stays -1, which a caller can check before it sends anything.
        if (pipe(fds) != 0) return {};
        RunningGame game;
        game.pid = fork();
        if (game.pid == 0) {
            dup2(fds[0], 0);
            close(fds[0]);
            // The child must drop its copy of the write end. If it kept it, the game would hold
            // its own input open and never see the end of the script.
            close(fds[1]);
            int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            std::vector<char*> argv{const_cast<char*>(QUORVEL_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            execv(QUORVEL_BINARY, argv.data());
            // Reached only when execv fails. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process.
            _exit(127);
        }
        close(fds[0]);
        game.script = fds[1];
        return game;
    }
    void Send(const std::string& lines) const { (void)!write(script, lines.data(), lines.size()); }
    // The exit code once it has ended by itself, -1 if killed.
    int Wait() {
        // Closing comes before waiting: a game still reading its script then meets the end of it,
        // where waiting first could block for good.
        close(script);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Waits until the game has answered its first command: started, holding the folder, idle.
bool AnsweredOnce(const std::filesystem::path& out) {
    // At most 2000 rounds of 10 ms, about 20 seconds plus the time of the checks.
    for (int i = 0; i < 2000; ++i) {
        std::error_code ec;
        // On error file_size returns the largest value of its type, which is above zero, so the
        // error code has to be checked as well.
        if (std::filesystem::file_size(out, ec) > 0 && !ec) return true;
        usleep(10000);
    }
    return false;
}

class StartupFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("quorvel-startup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // One element per argument, for execv, so the folder needs no quotes. The final dash makes the
    // game read its script from standard input, the pipe.
    std::vector<std::string> HeadlessArgs() const {
        return {"--headless", "--now",    "2024-03-05T10:00:00Z",
                "--seed",     "7",        "--data-dir",
                dir.string(), "--script", "-"};
    }
    // The same settings as one string for the shell, with the script left for the caller to add.
    std::string Headless() const {
        return "--headless --now 2024-03-05T10:00:00Z --seed 7 --data-dir '" + dir.string() + "'";
    }
    fs::path dir;
};

TEST_F(StartupFaults, ASecondGameOnTheSameFolderSaysSoAndNeverTouchesIt) {
    {
        // The inner block closes this store before the game opens the same file.
        auto store = KeyValueStore::Open((dir / "store.db").string(), 0);
        store->SetInt("level", 5);
        store->SetInt("coins", 155);
    }
    // The first game waits on its script, holding the folder.
    const fs::path firstOut = dir.string() + ".first";
    // The output file lies beside the data folder and not in it, so the folder holds nothing but
    // what the games and the store put there.
    RunningGame running = RunningGame::Start(HeadlessArgs(), firstOut.string());
    ASSERT_GT(running.pid, 0);
    running.Send("state\n");
    // Without this wait the second game could reach the folder first and the two would swap roles.
    ASSERT_TRUE(AnsweredOnce(firstOut));
    // A file that does not exist gives the largest value as its size, so a file that appears
    // between two calls changes the text just as one that grows does.
    auto sizes = [&] {
        std::string all;
        for (const char* name : {"quorvel.log", "events.jsonl", "store.db", "store.db-wal"}) {
            std::error_code ec;
            all += std::string(name) + "=" + std::to_string(fs::file_size(dir / name, ec)) + " ";
        }
        return all;
    };
    const std::string before = sizes();

    Result second = RunGame(Headless() + " --script /dev/null");
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(Lines(second.err), 1u) << second.err;
    EXPECT_NE(second.err.find("another game is already running on the data folder " + dir.string()),
              std::string::npos)
        << second.err;
    EXPECT_EQ(sizes(), before) << "the second game wrote nothing";

    running.Send("quit\n");
    EXPECT_EQ(running.Wait(), 0);
    fs::remove(firstOut);
    // Wait has returned by now, so the first game is gone and the save can be opened here.
    auto store = KeyValueStore::Open((dir / "store.db").string(), 0);
    EXPECT_EQ(store->GetInt("level"), 5);
    EXPECT_EQ(store->GetInt("coins"), 155);

    // Once the first has gone, the folder is free again.
    Result third = RunGame(Headless() + " --script /dev/null");
    EXPECT_EQ(third.exitCode, 0) << third.err;
}

TEST_F(StartupFaults, AKilledGameLeavesNoLockBehind) {
    const fs::path out = dir.string() + ".out";
    RunningGame running = RunningGame::Start(HeadlessArgs(), out.string());
    running.Send("state\n");
    ASSERT_TRUE(AnsweredOnce(out));
    // Shows that the lock was really held before the kill; otherwise the last start would prove
    // nothing.
    ASSERT_EQ(RunGame(Headless() + " --script /dev/null").exitCode, 1) << "it is still running";
    // SIGKILL cannot be caught, so none of the game's own clean-up runs and the lock has to go
    // with the process.
    kill(running.pid, SIGKILL);
    // Besides checking for the kill, this waits until the process has ended, so the next start
    // does not race with it.
    EXPECT_EQ(running.Wait(), -1);
    fs::remove(out);
    Result after = RunGame(Headless() + " --script /dev/null");
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

TEST_F(StartupFaults, AScriptThatIsAFolderIsRefused) {
    Result r = RunGame(Headless() + " --script '" + dir.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
}

TEST_F(StartupFaults, AWindowWithNoDisplayIsAClearErrorNotAnInvisibleGame) {
    fs::path script = dir / "quit.txt";
    std::ofstream(script) << "state\nquit\n";
    // Taking the three variables away leaves SDL no display to find. Should the game stay up all
    // the same, timeout ends it after 60 seconds with a code other than 1.
    Result r =
        RunGame("--data-dir '" + (dir / "data").string() + "' --script '" + script.string() + "'",
                "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "") << "nothing ran";
    EXPECT_NE(r.err.find("quorvel: cannot open a window: there is no display"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(StartupFaults, ADiskFullAtStartSaysSoAndLeavesNoProbe) {
    const std::string mount = (dir / "disk").string();
    // The callback only gathers text, and the checks are made on the returned report once it is
    // known that the mount worked.
    fixture::TmpfsRun run = fixture::RunInSmallTmpfs(mount, 64, [&]() {
        fs::create_directories(mount + "/data");
        fixture::FillDisk(mount);
        std::string report;
        auto start = [&](const char* name) {
            Result r = RunGame("--headless --data-dir '" + mount + "/data' --script /dev/null");
            report += std::string(name) + ": exit " + std::to_string(r.exitCode) + ": " + r.err;
            // Looks after each start, so a probe file left by a failed write shows up under the
            // start that left it.
            for (const auto& entry : fs::directory_iterator(mount + "/data"))
                if (entry.path().filename() == ".write-test") report += "probe left behind\n";
        };
        start("full");
        // Room for the probe, not for the save.
        fs::resize_file(mount + "/filler", fs::file_size(mount + "/filler") - 4096);
        start("nearly full");
        return report;
    });
    if (!run.mounted) GTEST_SKIP() << "no small tmpfs on this machine: " << run.report;
    EXPECT_NE(run.report.find("full: exit 1: quorvel: cannot write to the data folder " + mount +
                              "/data: the disk is full\n"),
              std::string::npos)
        << run.report;
    EXPECT_NE(run.report.find("nearly full: exit 1: "), std::string::npos) << run.report;
    // The newline in front requires the message to begin a line of its own, after something else
    // the game wrote in the second start.
    EXPECT_NE(run.report.find("\nquorvel: cannot open the save " + mount +
                              "/data/store.db: the disk is full\n"),
              std::string::npos)
        << run.report;
    EXPECT_EQ(run.report.find("probe left behind"), std::string::npos) << run.report;
}

TEST_F(StartupFaults, ASaveThatCannotBeOpenedIsRefusedWithItsReason) {
    // The folder inside makes store.db a folder with content, so the last check would notice if
    // the game cleared it away to make room for a save.
    fs::create_directories(dir / "store.db" / "photos");
    Result r = RunGame(Headless() + " --script /dev/null");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("quorvel: cannot open the save " + dir.string() +
                         "/store.db: it is a folder, not a file\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_directory(dir / "store.db" / "photos")) << "left as it was";
}

TEST_F(StartupFaults, TheStoreCommandPrintsStringsThatAreNotUtf8) {
    {
        auto store = KeyValueStore::Open((dir / "store.db").string(), 0);
        store->SetString("my_player_name", "Zo\xEB");  // Latin-1, not UTF-8
        store->SetString("bad\xFFkey", "x");
        store->SetInt("coins", 12);
    }
    fs::path script = dir / "store.txt";
    // There is no quit in the script; its end is enough for the game to finish with code 0.
    std::ofstream(script) << "store\n";
    Result r = RunGame(Headless() + " --script '" + script.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Parses the whole output, so any other line printed beside the store would make this throw.
    json store = json::parse(r.out);
    // EF BF BD is U+FFFD in UTF-8: one invalid byte becomes one replacement character, and the
    // valid text around it stays.
    EXPECT_EQ(store["my_player_name"], "Zo\xEF\xBF\xBD");
    EXPECT_EQ(store["bad\xEF\xBF\xBDkey"], "x");
    EXPECT_EQ(store["coins"], 12);
}

}  // namespace
}  // namespace quorvel
