/*
 * Answers configuration lookups from a JSON file after a short wait, as a remote service would.
 * GetSetting only queues the request; Update ages the queue and passes the due ones to Answer,
 * which records the outcome and calls either found or failed. A FileRemoteConfig installs itself
 * when built, and before that Get returns a fallback that fails each request at once.
 */
#include "platform/services/GlobalConfigHandler.h"

#include <utility>

#include "platform/StrictJson.h"
#include "platform/Time.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

namespace {

class Unreachable : public GlobalConfigHandler {
  public:
    void GetSetting(const std::string&, Found, Failed failed) override {
        if (failed) failed("no remote configuration service");
    }
};

GlobalConfigHandler* installed = nullptr;

// Far above a few records of notices and advert settings.
constexpr size_t kMaxFileBytes = 1u << 20;

}  // namespace

GlobalConfigHandler& GlobalConfigHandler::Get() {
    static Unreachable none;
    return installed != nullptr ? *installed : none;
}

void GlobalConfigHandler::Set(GlobalConfigHandler* service) {
    installed = service;
}

FileRemoteConfig::FileRemoteConfig() {
    GlobalConfigHandler::Set(this);
}

FileRemoteConfig::~FileRemoteConfig() {
    // Uninstalls only itself, so a service set later stays in place.
    if (&GlobalConfigHandler::Get() == this) GlobalConfigHandler::Set(nullptr);
}

void FileRemoteConfig::GetSetting(const std::string& key, Found found, Failed failed) {
    pending_.push_back({key, std::move(found), std::move(failed)});
}

void FileRemoteConfig::Update() {
    if (pending_.empty()) return;
    for (Fetch& f : pending_) f.waited += Time::unscaledDeltaTime;
    // An answer may fetch again: take the due ones out before answering.
    std::vector<Fetch> due;
    // Erasing returns the next element, so the iterator advances by hand only when a request stays
    // queued.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->waited >= kAnswerSeconds) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Fetch& f : due) Answer(f);
}

// The file is read anew for each request, so a changed file takes effect at the next answer. The
// outcome is recorded before the callback runs.
void FileRemoteConfig::Answer(Fetch& fetch) {
    nlohmann::json event = {
        {"service", "remote-config"}, {"event", "GetSetting"}, {"key", fetch.key}};
    std::string text, error;
    std::optional<nlohmann::json> records;
    if (StrictJson::ReadFile(path, kMaxFileBytes, text, error))
        records = StrictJson::Parse(text, error);
    if (records && !records->is_object()) error = "the file is not an object of records";
    // Once error is set, records is not touched, as it may be empty. This relies on ReadFile and
    // Parse filling error whenever they fail.
    if (error.empty() && !records->contains(fetch.key)) error = "no record " + fetch.key;
    if (!error.empty()) {
        event["result"] = "failed";
        event["error"] = error;
        RecordServiceEvent(std::move(event));
        if (fetch.failed) fetch.failed(error);
        return;
    }
    event["result"] = "found";
    RecordServiceEvent(std::move(event));
    if (fetch.found) fetch.found((*records)[fetch.key]);
}

}  // namespace quorvel
