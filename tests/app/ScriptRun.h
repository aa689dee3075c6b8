/*
 * Runs the game binary as a child process through the shell and hands back its exit code, output
 * lines and error text. SetUp picks a data folder and clears it, Run works against it, and
 * TearDown deletes it. The folder outlives a Run, so a second Run in the same test resumes the
 * save of the first unless the test removes the folder between them.
 */
#pragma once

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

namespace quorvel::script_test {

namespace fs = std::filesystem;
using nlohmann::json;

struct RunResult {
    // Stays -1 when the process was ended by a signal instead of exiting.
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output
    std::string err;
};

// Runs the game binary on a script in a fresh (or given) data folder.
class ScriptRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir = fs::temp_directory_path() /
                  ("quorvel-e2e-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        scratch = dataDir.string();
        fs::remove_all(dataDir);
    }
    void TearDown() override { fs::remove_all(dataDir); }

    RunResult Run(const std::string& script, const std::string& extraArgs = "") {
        fs::path scriptFile = scratch + ".script";
        std::ofstream(scriptFile) << script;
        fs::path errFile = scratch + ".err";
        // extraArgs follow the fixed clock and seed, and tests that pass a second --now count on
        // the later one winning.
        std::string cmd = std::string(QUORVEL_BINARY) + " --headless --data-dir '" +
                          dataDir.string() + "' --now 2024-03-05T10:00:00Z --seed 7 " + extraArgs +
                          " --script '" + scriptFile.string() + "' 2>'" + errFile.string() + "'";
        RunResult r;
        FILE* pipe = popen(cmd.c_str(), "r");
        // A line longer than this arrives in pieces, which are joined in out before the split into
        // lines.
        std::array<char, 1 << 16> buf{};
        std::string out;
        while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
        int status = pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
        std::ifstream e(errFile);
        r.err.assign(std::istreambuf_iterator<char>(e), {});
        fs::remove(scriptFile);
        fs::remove(errFile);
        return r;
    }
    // Keeps only A to Z, the letters the player types: "HEAD OVER" gives HEADOVER.
    static std::string AnswerLetters(const json& level) {
        std::string letters;
        for (const auto& line : level["answer"])
            for (char ch : line.get<std::string>())
                if (ch >= 'A' && ch <= 'Z') letters += ch;
        return letters;
    }
    // scratch is derived from it once, in SetUp, so a test may point dataDir elsewhere while the
    // script and error files keep their place.
    fs::path dataDir;
    std::string scratch;  // prefix of the script and error files, beside the data folder
};

}  // namespace quorvel::script_test
