/*
 * Returns the stored id, or makes a random one of 32 hex digits and stores it for later calls. The
 * async form calls back with the same result before it returns.
 */
#include "platform/services/WhoAmIService.h"

#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/Random.h"

namespace quorvel {

namespace {

std::string MakeId() {
    static const char digits[] = "0123456789abcdef";
    Random* random = Platform::Get().random;
    Random fallback(0x51d);
    Random& source = random != nullptr ? *random : fallback;
    std::string id;
    for (int i = 0; i < 32; ++i) id += digits[source.Range(0, 16)];
    return id;
}

}  // namespace

std::string WhoAmIService::PersistentId() {
    KeyValueStore* store = Platform::Get().store;
    if (store == nullptr) {
        // With no store, the static makes the id once, so all calls in this run agree.
        static const std::string forThisRun = MakeId();
        return forThisRun;
    }
    std::string id = store->GetString(STORE_KEY);
    // An empty stored value counts as no id and is replaced.
    if (id.empty()) {
        id = MakeId();
        store->SetString(STORE_KEY, id);
    }
    return id;
}

void WhoAmIService::GetPersistentIdAsync(const std::function<void(const std::string&)>& done) {
    if (done) done(PersistentId());
}

}  // namespace quorvel
