#pragma once

#include <memory>
#include <string>

namespace quorvel {

// An exclusive hold on a data folder for as long as the object lives, so that two games never
// write one save. The kernel drops it when the process dies, however it dies, so a kill leaves
// no stale lock behind.
class DataFolderLock {
  public:
    // Null with `error` when another process holds the folder or the lock file cannot be made.
    static std::unique_ptr<DataFolderLock> Acquire(const std::string& dir, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    static constexpr const char* kFileName = "quorvel.lock";

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace quorvel
