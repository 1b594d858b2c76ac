#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/files/settings_store.h"

namespace fakes {

// In-memory settings that remember every write.
class FakeSettingsStore : public platform::SettingsStore {
  public:
    struct Write {
        std::string key;
        std::variant<int, std::string> value;
    };

    int GetInt(const std::string& key, int defaultValue) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override { return values_.count(key) > 0; }

    const std::vector<Write>& Writes() const { return writes_; }
    // Sets a value without recording a write (the state "from an earlier run").
    void Preset(const std::string& key, std::variant<int, std::string> value);
    void Clear();

  private:
    std::map<std::string, std::variant<int, std::string>> values_;
    std::vector<Write> writes_;
};

}  // namespace fakes
