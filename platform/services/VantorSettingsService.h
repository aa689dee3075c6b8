#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quorvel {

// A settings record of one part of the publisher's SDK.
class IVantorSettingsInfo {
  public:
    virtual ~IVantorSettingsInfo() = default;
};

// Owns one settings record for the settings service.
class IVantorSettingsProvider {
  public:
    virtual ~IVantorSettingsProvider() = default;
    virtual std::string Name() const = 0;
    // The current record, created with its defaults on first request.
    virtual std::shared_ptr<IVantorSettingsInfo> GetSettings() = 0;
    virtual void ApplySettings(std::shared_ptr<IVantorSettingsInfo> settings) = 0;
    // A record read from the settings table (the shipped settings with the data folder's
    // override on top); a value it cannot use is logged and left at its default.
    virtual std::shared_ptr<IVantorSettingsInfo> ReadSettingsTable() = 0;
};

// The publisher SDK's settings service: hands each part its record from the registered providers.
// Every record it applies is written to the event sink as "service":"publisher-settings".
class VantorSettingsService {
  public:
    static VantorSettingsService& Get();

    // Not owned. A provider of the same name is replaced. The provider's record is read from the
    // settings table at once.
    void Register(IVantorSettingsProvider& provider);
    void Unregister(IVantorSettingsProvider& provider);
    // Every provider's record again from the settings table.
    void Reload();
    IVantorSettingsProvider* Find(const std::string& name) const;

    // The first provider's record of type T, or null when no provider has one.
    template <class T>
    std::shared_ptr<const T> GetSettings() const {
        for (IVantorSettingsProvider* provider : providers_) {
            if (auto record = std::dynamic_pointer_cast<const T>(provider->GetSettings()))
                return record;
        }
        return nullptr;
    }

  private:
    void Apply(IVantorSettingsProvider& provider);
    std::vector<IVantorSettingsProvider*> providers_;
};

}  // namespace quorvel
