// The browser's form of HttpsClient: the page's fetch does the work (and checks the certificate
// as the browser does), so there is no thread; answers still reach the caller through the
// dispatcher, on the next frame, never inside Post.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/MainThreadDispatcher.h"
#include "platform/net/HttpsClient.h"

namespace quorvel {

struct HttpsClient::Transfer {
    HttpsClient* client = nullptr;
    HttpsRequest request;
    Done done;
    unsigned generation = 0;
    const char* headers[3] = {"Content-Type", nullptr, nullptr};
};

namespace {

// Transfers whose client cancelled them or went away: kept until their fetch answers, since the
// fetch still holds them, then freed unanswered.
std::vector<std::unique_ptr<HttpsClient::Transfer>>& Orphans() {
    static std::vector<std::unique_ptr<HttpsClient::Transfer>> orphans;
    return orphans;
}

HttpsResponse ResponseOf(const emscripten_fetch_t* fetch, size_t maxBytes) {
    HttpsResponse response;
    if (fetch->status == 0) {
        response.error = std::string("no answer from ") + fetch->url +
                         " (the network or the browser refused the request)";
        return response;
    }
    if (static_cast<size_t>(fetch->numBytes) > maxBytes) {
        response.error = std::string("the answer from ") + fetch->url + " is larger than " +
                         std::to_string(maxBytes) + " bytes";
        return response;
    }
    response.answered = true;
    response.status = fetch->status;
    response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    return response;
}

void Finished(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<HttpsClient::Transfer*>(fetch->userData);
    HttpsResponse response = ResponseOf(fetch, transfer->request.maxAnswerBytes);
    emscripten_fetch_close(fetch);
    if (transfer->client) {
        transfer->client->Finish(transfer, std::move(response));
        return;
    }
    auto& orphans = Orphans();
    std::erase_if(orphans, [transfer](const auto& t) { return t.get() == transfer; });
}

}  // namespace

HttpsClient::HttpsClient(MainThreadDispatcher& dispatcher)
    : dispatcher_(dispatcher), generation_(std::make_shared<std::atomic<unsigned>>(0)) {}

HttpsClient::~HttpsClient() {
    CancelAll();
}

void HttpsClient::Post(HttpsRequest request, Done done) {
    const unsigned sent = generation_->load();
    if (request.url.rfind("https://", 0) != 0) {
        HttpsResponse refused;
        refused.error = "refused to send to \"" + request.url + "\": only https:// addresses";
        Deliver(std::move(done), std::move(refused), sent);
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->client = this;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->generation = sent;
    transfer->headers[1] = transfer->request.contentType.c_str();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = transfer->headers;
    attr.requestData = transfer->request.body.data();
    attr.requestDataSize = transfer->request.body.size();
    attr.timeoutMSecs = static_cast<unsigned long>(transfer->request.totalTimeoutMs);
    attr.userData = transfer.get();
    attr.onsuccess = Finished;
    attr.onerror = Finished;
    ++inFlight_;
    Transfer* raw = transfer.get();
    incoming_.push_back(std::move(transfer));
    emscripten_fetch(&attr, raw->request.url.c_str());
}

void HttpsClient::Finish(Transfer* transfer, HttpsResponse response) {
    auto it = std::find_if(incoming_.begin(), incoming_.end(),
                           [transfer](const auto& t) { return t.get() == transfer; });
    if (it == incoming_.end()) return;
    std::unique_ptr<Transfer> owned = std::move(*it);
    incoming_.erase(it);
    --inFlight_;
    Deliver(std::move(owned->done), std::move(response), owned->generation);
}

void HttpsClient::CancelAll() {
    // A fetch under way cannot be stopped from here: its transfer waits for it, unanswered.
    generation_->fetch_add(1);
    for (auto& transfer : incoming_) {
        transfer->client = nullptr;
        Orphans().push_back(std::move(transfer));
    }
    inFlight_ -= incoming_.size();
    incoming_.clear();
}

bool HttpsClient::ThreadRunning() const {
    // The fetches run on the page's own thread: there is never one of the client's.
    return multi_ != nullptr && !stopping_;
}

void HttpsClient::Deliver(Done done, HttpsResponse response, unsigned sent) {
    dispatcher_.Post(
        [generation = generation_, sent, done = std::move(done), response = std::move(response)] {
            if (generation->load() == sent) done(response);
        });
}

void HttpsClient::Run() {}

}  // namespace quorvel
