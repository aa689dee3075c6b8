#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/UrlOpener.h"
#include "screens/PrivacyPolicyUpdateManager.h"
#include "tests/screens/HudGame.h"

namespace quorvel {

struct RecordingUrlOpener : UrlOpener {
    std::vector<std::string> opened;
    void Open(const std::string& url) override { opened.push_back(url); }
};

// The whole game as at start-up, with the remote configuration's records and the publisher's
// install facts chosen by the test.
class StartupGame : public HudGame {
  protected:
    static constexpr int kFeb10 = 1707566400;  // 2024-02-10T12:00:00Z
    static constexpr int kMar1 = 1709294400;   // 2024-03-01T12:00:00Z

    void TearDown() override {
        Platform::Get().urlOpener = nullptr;
        HudGame::TearDown();
    }
    static nlohmann::json Notice(const std::string& id = "n1",
                                 const std::string& date = "2024-03-01") {
        return {{"Enable", true},
                {"Id", id},
                {"Header", {{"EN", "Policy news"}}},
                {"Details", {{"EN", "{APP_NAME} changed its policy."}}},
                {"Url", "https://publisher.example/policy"},
                {"Date", date}};
    }
    // A fresh data folder with these keys and records, then the game's first frame.
    void StartWith(const std::vector<std::pair<std::string, int>>& keys,
                   const nlohmann::json& records, const std::string& installVersion = "",
                   const nlohmann::json& settings = nullptr) {
        app.reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            auto store = KeyValueStore::Open((dir / "store.db").string(), kNow);
            for (const auto& [key, value] : keys) store->SetInt(key, value);
            if (!installVersion.empty()) store->SetString("vantor_install_version", installVersion);
        }
        if (!records.is_null()) std::ofstream(dir / "remote-config.json") << records.dump();
        if (!settings.is_null()) std::ofstream(dir / "settings.json") << settings.dump();
        Launch();
        Platform::Get().urlOpener = &browser;
    }
    // An install from before the policy date whose advertising service started back then.
    void StartOldPlayer(const nlohmann::json& records) {
        StartWith({{"vantor_install_date", kFeb10}, {"qz_MediationInitialized", kFeb10}}, records);
    }
    PrivacyPolicyUpdateManager& notice() { return *app->scene().privacyNotice; }
    bool NoticeShown() { return notice().dialog() != nullptr; }
    // The events of one service, as "event" names in order.
    std::vector<std::string> Events(const std::string& service) const {
        std::vector<std::string> out;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
            if (e.is_object() && e.value("service", "") == service)
                out.push_back(e.value("event", ""));
        }
        return out;
    }

    RecordingUrlOpener browser;
};

}  // namespace quorvel
