/*
 * Sends HTTPS POST requests from one background thread that drives curl's multi interface, and
 * returns answers through the dispatcher. Post queues a Transfer under the mutex and wakes the
 * thread, starting it when none runs; Run takes over the queue, sets the transfers up and delivers
 * each result. Cancelling rests on a shared counter: a request remembers its value, and its
 * callback runs only while the two still match. CancelAll raises the counter, joins the thread and
 * clears the rest, after which Post can start anew.
 */
#include "platform/net/HttpsClient.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/MainThreadDispatcher.h"

namespace quorvel {

// One request with all that curl points to while it runs. It is held by unique_ptr and only the
// pointer moves between queues, because curl keeps the addresses of this object, its error buffer
// and its request body.
struct HttpsClient::Transfer {
    HttpsRequest request;
    Done done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooBig = false;
    unsigned generation = 0;  // the client's when the request was made
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The handle refers to the header list, so it is cleaned up first. It must already be out
        // of the multi handle by then.
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (headers != nullptr) curl_slist_free_all(headers);
    }
};

namespace {

void GlobalInit() {
    // curl's global setup must come before its other calls; the flag makes all clients in the
    // process share one run.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpsClient::Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so body never passes the limit: with 80 of 100 bytes held, a chunk
    // of 30 is refused whole.
    if (transfer->body.size() + bytes > transfer->request.maxAnswerBytes) {
        transfer->tooBig = true;
        return 0;  // curl stops the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

bool SetUp(HttpsClient::Transfer& t) {
    t.easy = curl_easy_init();
    if (t.easy == nullptr) return false;
    CURL* e = t.easy;
    const HttpsRequest& r = t.request;
    t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
    // A large receipt would otherwise wait a second for the server's go-ahead.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect is not followed; its 3xx status is delivered as the answer.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The explicit size lets a body containing zero bytes go out whole. The next call stores only
    // a pointer, so request.body must stay unchanged until the transfer ends.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
    // Stops an answer whose announced size is too large; Collect catches one that grows past the
    // limit unannounced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxAnswerBytes));
    // Signals cannot reach a background thread's transfer.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    return true;
}

std::string Describe(CURLcode code, const HttpsClient::Transfer& t) {
    // curl's own text for this transfer is more exact but may be empty; the general text for the
    // code then stands in.
    const std::string detail = t.errorText[0] != '\0' ? t.errorText : curl_easy_strerror(code);
    const std::string host = t.request.url;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return "no answer from " + host + " within its time limit (" + detail + ")";
        case CURLE_COULDNT_CONNECT:
            return "cannot connect to " + host + " (" + detail + ")";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "cannot find the host of " + host + " (" + detail + ")";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return "the certificate of " + host + " is not trusted (" + detail + ")";
        case CURLE_FILESIZE_EXCEEDED:
            return "the answer of " + host + " is larger than " +
                   std::to_string(t.request.maxAnswerBytes) + " bytes";
        case CURLE_WRITE_ERROR:
            // Collect's refusal reaches curl as a plain write error; the flag tells it from other
            // write failures, which get the general message.
            if (t.tooBig)
                return "the answer of " + host + " is larger than " +
                       std::to_string(t.request.maxAnswerBytes) + " bytes";
            break;
        default:
            break;
    }
    return "request to " + host + " failed: " + detail;
}

}  // namespace

// The counter is shared with the posted callbacks, so they can still read it after the client is
// gone.
HttpsClient::HttpsClient(MainThreadDispatcher& dispatcher)
    : dispatcher_(dispatcher), generation_(std::make_shared<std::atomic<unsigned>>(0)) {
    GlobalInit();
}

// Run works on this object, so its thread has to be joined before the members go.
HttpsClient::~HttpsClient() {
    CancelAll();
}

bool HttpsClient::ThreadRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_.joinable();
}

void HttpsClient::Deliver(Done done, HttpsResponse response, unsigned sent) {
    std::shared_ptr<std::atomic<unsigned>> generation = generation_;
    // Captures the counter instead of the client. The comparison happens when the dispatcher runs
    // the callback, so a cancel also stops answers that are already posted but not yet run.
    dispatcher_.Post([generation, sent, done = std::move(done), response = std::move(response)] {
        if (generation->load() == sent && done) done(response);
    });
}

void HttpsClient::Post(HttpsRequest request, Done done) {
    // The comparison is exact, so an upper-case scheme is refused as well. The refusal takes the
    // same path as an answer.
    if (request.url.rfind("https://", 0) != 0) {
        HttpsResponse refused;
        refused.error = "refused to send to \"" + request.url + "\": only https:// addresses";
        Deliver(std::move(done), std::move(refused), generation_->load());
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->generation = generation_->load();
    // Held until the transfer is queued, so a newly started Run waits at its first lock and then
    // finds the work there.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) {
        multi_ = curl_multi_init();
        if (multi_ == nullptr) {
            HttpsResponse failed;
            failed.error = "cannot start the HTTPS client";
            Deliver(std::move(transfer->done), std::move(failed), transfer->generation);
            return;
        }
        stopping_ = false;
        thread_ = std::thread([this] { Run(); });
    }
    ++inFlight_;
    incoming_.push_back(std::move(transfer));
    // Without this the thread could sleep out its one-second poll before noticing the request.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpsClient::CancelAll() {
    std::thread ending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Raised even when no thread runs, since refusals may still be waiting in the dispatcher.
        generation_->fetch_add(1);
        if (!thread_.joinable()) return;
        stopping_ = true;
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
        // Moved out under the lock but joined after it is released: Run needs the same mutex to
        // see stopping_, so joining while holding it would deadlock.
        ending = std::move(thread_);
    }
    ending.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // Post counted these, but Run never took them; Run subtracts the ones it did take.
    inFlight_ -= incoming_.size();
    incoming_.clear();
    // Only after the join, as the thread uses this handle until it returns.
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
    stopping_ = false;
}

void HttpsClient::Run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> active;
    while (true) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Leaves before taking the queue, so whatever is in it remains for CancelAll to count
            // and drop.
            if (stopping_) break;
            // Swapping keeps the lock short; setup and network work run without it.
            fresh.swap(incoming_);
        }
        for (auto& t : fresh) {
            if (!SetUp(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                HttpsResponse failed;
                failed.error = "cannot start a request to " + t->request.url;
                --inFlight_;
                Deliver(std::move(t->done), std::move(failed), t->generation);
                continue;
            }
            active.push_back(std::move(t));
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        // A single perform may finish several transfers, so the messages are read until none is
        // left.
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Copied now because the message is no longer valid once its handle is removed from
            // the multi handle.
            const CURLcode result = message->data.result;
            auto found = std::find_if(active.begin(), active.end(),
                                      [easy](const auto& t) { return t->easy == easy; });
            if (found == active.end()) continue;
            std::unique_ptr<Transfer> t = std::move(*found);
            active.erase(found);
            HttpsResponse response;
            // Success means that an answer came, whatever its status: a 404 is answered, with
            // status 404 and its body.
            if (result == CURLE_OK) {
                response.answered = true;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
                response.body = std::move(t->body);
            } else {
                response.error = Describe(result, *t);
            }
            // Has to happen before t goes out of scope, where its destructor cleans the handle up.
            curl_multi_remove_handle(multi, easy);
            --inFlight_;
            Deliver(std::move(t->done), std::move(response), t->generation);
        }
        // Sleeps until a socket is ready, a wakeup arrives or a second has passed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers cut off by a stop get no response, as their generation is already outdated. Their
    // handles are detached here, before active is destroyed and cleans them up.
    for (auto& t : active) {
        curl_multi_remove_handle(multi, t->easy);
        --inFlight_;
    }
}

}  // namespace quorvel
