#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

class KeyValueStore;

// The game's whole persistent state, as flat keys in the platform store. Writes go straight
// through; Save() forces a sync to the disk.
class SaveManager {
  public:
    static void SaveInt(const std::string& key, int32_t intValue);
    static void SaveFloat(const std::string& key, float floatValue);
    static void SaveString(const std::string& key, const std::string& stringValue);
    static int32_t LoadInt(const std::string& key);
    static float LoadFloat(const std::string& key);
    static std::string LoadString(const std::string& key);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void Save();
    // A flag is set only when it reads back as exactly 1.
    static bool IsFlagSet(const std::string& key) { return LoadInt(key) == 1; }

    // The store in use: Platform::Get().store unless a test installs another.
    static KeyValueStore& store();
};

}  // namespace quorvel
