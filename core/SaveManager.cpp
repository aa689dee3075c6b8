/*
 * Forwards typed reads and writes to the key/value store that the platform object holds at that
 * moment. store() fetches the pointer afresh for each access, so a store must be installed before
 * the first one, and a replacement is used from the next call on. No value is cached here and keys
 * pass through unchanged.
 */
#include "core/SaveManager.h"

#include <cstdlib>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace quorvel {

KeyValueStore& SaveManager::store() {
    KeyValueStore* store = Platform::Get().store;
    if (!store) {
        // Playing on without a store would silently lose the player's progress. A fatal line is
        // never silenced.
        Log::SetQuiet(false);
        Log::Error("SaveManager: no key/value store is installed in Platform::Get().store");
        // Ends the process, so callers can use the returned reference without a null check.
        std::abort();
    }
    return *store;
}

void SaveManager::SaveInt(const std::string& key, int32_t intValue) {
    store().SetInt(key, intValue);
}

void SaveManager::SaveFloat(const std::string& key, float floatValue) {
    store().SetFloat(key, floatValue);
}

void SaveManager::SaveString(const std::string& key, const std::string& stringValue) {
    store().SetString(key, stringValue);
}

int32_t SaveManager::LoadInt(const std::string& key) {
    return store().GetInt(key);
}

float SaveManager::LoadFloat(const std::string& key) {
    return store().GetFloat(key);
}

std::string SaveManager::LoadString(const std::string& key) {
    return store().GetString(key);
}

bool SaveManager::HasKey(const std::string& key) {
    return store().HasKey(key);
}

void SaveManager::DeleteKey(const std::string& key) {
    store().DeleteKey(key);
}

void SaveManager::Save() {
    store().Save();
}

}  // namespace quorvel
