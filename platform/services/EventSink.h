#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvel {

// Where the local stand-ins of the outside services put what they would have sent: one JSON
// object per event. The file sink appends each as a line to events.jsonl in the data folder.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void Record(const nlohmann::json& event) = 0;
};

class FileEventSink : public EventSink {
  public:
    explicit FileEventSink(std::string path) : path_(std::move(path)) {}
    void Record(const nlohmann::json& event) override;

  private:
    std::string path_;
};

class MemoryEventSink : public EventSink {
  public:
    void Record(const nlohmann::json& event) override { events.push_back(event); }
    std::vector<nlohmann::json> events;
};

}  // namespace quorvel
