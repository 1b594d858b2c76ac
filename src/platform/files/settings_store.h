#pragma once

#include <string>

namespace platform {

// Persistent key-value settings. Every set is written through to storage before it returns;
// a write that fails is logged, never thrown, and the value holds for the run.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // `defaultValue` when the key is absent or holds another kind of value.
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
};

}  // namespace platform
