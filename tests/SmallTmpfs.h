#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace quorvel::fixture {

// Runs `body` in a child process that sees a small tmpfs of `kilobytes` mounted at `dir`, so a
// full disk can be had without filling a real one. The mount lives in the child's own mount
// namespace (and, without root, its own user namespace) and goes with it.
struct TmpfsRun {
    bool mounted = false;  // false: the machine does not allow it; `report` says why
    std::string report;    // what the body wrote to its report, or why nothing ran
};

inline TmpfsRun RunInSmallTmpfs(const std::string& dir, int kilobytes,
                                const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {false, "no pipe"};
    pid_t child = fork();
    if (child < 0) return {false, "no fork"};
    if (child == 0) {
        close(fds[0]);
        auto say = [&](const std::string& text, int code) {
            (void)!write(fds[1], text.data(), text.size());
            _exit(code);
        };
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (uid != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                say(std::string("unshare: ") + std::strerror(errno), 77);
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        } else if (unshare(CLONE_NEWNS) != 0) {
            say(std::string("unshare: ") + std::strerror(errno), 77);
        }
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            say(std::string("private mounts: ") + std::strerror(errno), 77);
        std::filesystem::create_directories(dir);
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
            say(std::string("mount tmpfs: ") + std::strerror(errno), 77);
        say(body(), 0);
    }
    close(fds[1]);
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return {false, report};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {true, report + " (the child died with status " + std::to_string(status) + ")"};
    return {true, report};
}

// Fills the file system holding `dir` to the last byte with one file named `name`.
inline void FillDisk(const std::string& dir, const std::string& name = "filler") {
    int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
}

}  // namespace quorvel::fixture
