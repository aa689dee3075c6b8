#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace quorvel {

// A self-signed certificate for 127.0.0.1 and localhost, made with OpenSSL when asked.
struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;
    static TestCertificate Make();
    // Writes the certificate (the client's trusted root) and the key; false when it cannot.
    bool Write(const std::string& certificatePath, const std::string& keyPath) const;
};

// A local stand-in of the publisher's receipt backend and of the attribution service's purchase
// verification, over HTTPS on 127.0.0.1, for the tests and for a person trying a purchase:
//   POST /v1/receipt/<app id>  the receipt backend
//   POST /v1/verify            the attribution service's verification
// What it answers is its mode; each request's body is kept for whoever asks.
class ReceiptBackend {
  public:
    enum class Mode {
        Success,           // 200 with a validation record; verification "success"
        Error,             // 400 {"code","message"}; verification "failure"
        AlreadyValidated,  // 208 with a validation record; verification duplicate 20015
        DuplicateB,        // verification duplicate 20043 (the backend answers as Success)
        NotVerified,       // verification "not_verified" (the backend answers as Success)
        ServerError,       // 500 with a plain-text body
        Malformed,         // 200 with a body that is not JSON
        Huge,              // 200 with a 10 MB body
        Slow,              // answers Success after slowDelay
    };
    static bool ModeFromName(const std::string& name, Mode& mode);

    // Makes its certificate and writes it (ca.pem, key.pem) into workDir.
    explicit ReceiptBackend(std::string workDir);
    ~ReceiptBackend();
    ReceiptBackend(const ReceiptBackend&) = delete;
    ReceiptBackend& operator=(const ReceiptBackend&) = delete;

    // Listens on a free port of 127.0.0.1 (or port, when not 0); false with error when it cannot.
    bool Start(std::string& error, int port = 0);
    // Slow answers still waiting are let go first, so it returns at once.
    void Stop();

    void SetMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }
    std::chrono::milliseconds slowDelay{3000};
    bool sandbox = false;

    int port() const { return port_; }
    std::string baseUrl() const;  // https://127.0.0.1:<port>
    std::string caFile() const { return workDir_ + "/ca.pem"; }
    // The bodies received so far, each as {"path", "body"} (body parsed when it is JSON).
    std::vector<nlohmann::json> Received() const;
    size_t ReceivedCount() const;

  private:
    void Keep(const std::string& path, const std::string& body);
    bool WaitSlow();

    std::string workDir_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    std::atomic<Mode> mode_{Mode::Success};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::vector<nlohmann::json> received_;
};

}  // namespace quorvel
