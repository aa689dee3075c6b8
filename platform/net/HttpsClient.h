#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {

class MainThreadDispatcher;

struct HttpsRequest {
    std::string url;  // https:// only
    std::string body;
    std::string contentType = "application/json";
    std::string caFile;  // the roots to trust; empty: the system's
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    size_t maxAnswerBytes = 256 * 1024;
};

struct HttpsResponse {
    bool answered = false;  // a whole HTTP answer arrived; otherwise error says why not
    long status = 0;
    std::string body;
    std::string error;
};

// POSTs over HTTPS with the certificate and host checked, on one background thread shared by
// every request of the client, and answers each on the main thread through the dispatcher. The
// thread starts with the first request and ends with CancelAll or the client.
class HttpsClient {
  public:
    using Done = std::function<void(const HttpsResponse&)>;

    explicit HttpsClient(MainThreadDispatcher& dispatcher);
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    // Main thread only, as is CancelAll. Never answers before it returns; an address that is not
    // https:// is answered as an error without touching the network.
    void Post(HttpsRequest request, Done done);
    // Drops every request in flight or queued: their answers never run. Returns once the thread
    // has ended. The client takes new requests afterwards.
    void CancelAll();
    size_t InFlight() const { return inFlight_.load(); }
    bool ThreadRunning() const;

    // One request on its way; the client's own.
    struct Transfer;
#ifdef __EMSCRIPTEN__
    // The browser's fetch answered one of this client's transfers.
    void Finish(Transfer* transfer, HttpsResponse response);
#endif

  private:
    void Run();
    // Posts the answer; it runs only if no CancelAll came after the request was made.
    void Deliver(Done done, HttpsResponse response, unsigned sent);

    MainThreadDispatcher& dispatcher_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    void* multi_ = nullptr;  // CURLM*, owned by the thread while it runs
    std::thread thread_;
    bool stopping_ = false;
    std::atomic<size_t> inFlight_{0};
    // Bumped by CancelAll: an answer of an older generation is dropped on the main thread.
    std::shared_ptr<std::atomic<unsigned>> generation_;
};

}  // namespace quorvel
