#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/MainThreadDispatcher.h"
#include "tools/backend/ReceiptBackend.h"

namespace quorvel::receipts {

// Threads of this process, as the kernel counts them.
inline int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// Drains the dispatcher until done says so; false when it never does (a hang, not a slow run:
// the limit is far above any time limit the clients are given).
template <class Done>
bool PumpUntil(MainThreadDispatcher& dispatcher, Done done,
               std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        dispatcher.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A temporary folder with the local receipt backend listening on 127.0.0.1.
class BackendFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvel-receipts-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        backend_ = std::make_unique<ReceiptBackend>(dir_);
        std::string error;
        ASSERT_TRUE(backend_->Start(error)) << error;
    }
    void TearDown() override {
        backend_.reset();
        std::filesystem::remove_all(dir_);
    }
    // A port nothing listens on: bound by the kernel, then let go.
    static int ClosedPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(fd);
        return ntohs(address.sin_port);
    }
    // A trusted root that did not sign the backend's certificate.
    std::string ForeignCaFile() {
        const std::string path = dir_ + "/foreign-ca.pem";
        TestCertificate::Make().Write(path, dir_ + "/foreign-key.pem");
        return path;
    }

    std::string dir_;
    std::unique_ptr<ReceiptBackend> backend_;
};

}  // namespace quorvel::receipts
