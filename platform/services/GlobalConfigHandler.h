#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace quorvel {

// The publisher's remote configuration: records fetched by key, answered later (never inside
// the call). A real service replaces the stand-in through Set.
class GlobalConfigHandler {
  public:
    using Found = std::function<void(const nlohmann::json& record)>;
    using Failed = std::function<void(const std::string& message)>;

    virtual ~GlobalConfigHandler() = default;
    virtual void GetSetting(const std::string& key, Found found, Failed failed) = 0;

    // The service in use; until one is set, one whose every fetch fails at once.
    static GlobalConfigHandler& Get();
    // Not owned; null goes back to the failing one.
    static void Set(GlobalConfigHandler* service);
};

// Local stand-in: serves the records of one JSON file (an object of records by key), read at
// each fetch so that a file changed between runs takes effect, and answers a short while later
// on the frame loop. Every fetch is written to the event sink with "service":"remote-config".
class FileRemoteConfig : public Behaviour, public GlobalConfigHandler {
  public:
    static constexpr double kAnswerSeconds = 0.3;
    std::string path;

    FileRemoteConfig();
    ~FileRemoteConfig() override;

    void GetSetting(const std::string& key, Found found, Failed failed) override;
    void Update() override;
    size_t pending() const { return pending_.size(); }

  private:
    struct Fetch {
        std::string key;
        Found found;
        Failed failed;
        double waited = 0;
    };
    void Answer(Fetch& fetch);
    std::vector<Fetch> pending_;
};

}  // namespace quorvel
