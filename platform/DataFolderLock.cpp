#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::string& dir,
                                                        std::string& error) {
    const std::string path = dir + "/" + kFileName;
    // The file stays: deleting it on exit races a game that has just opened it, which would then
    // lock the deleted file while a third game locks a new one.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        error = e == EWOULDBLOCK ? "another game is already running on the data folder " + dir
                                 : "cannot lock the data folder " + dir + ": " + std::strerror(e);
        return nullptr;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    ::close(fd_);
}

}  // namespace quorvel
