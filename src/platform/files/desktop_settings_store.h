#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>

#include "platform/files/file_system.h"
#include "platform/files/settings_store.h"

namespace platform {

// settings.json in the data folder, read once here and rewritten whole on every set:
// a temporary file, flushed, renamed over the old one, then the folder flushed, so a crash
// leaves either the old or the new file and never a torn one. A failed write is logged at
// error level and the value still holds for the rest of the run.
class DesktopSettingsStore : public SettingsStore {
  public:
    explicit DesktopSettingsStore(std::string dataDir);

    int GetInt(const std::string& key, int defaultValue) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;

    const std::string& FilePath() const { return path_; }

    static constexpr const char* kFileName = "settings.json";

  private:
    void Load();
    void DeleteStaleTempFiles();
    void MoveAside(const std::string& reason);
    void Save(const nlohmann::json& values);
    void SaveOrLog();

    std::string dataDir_;
    std::string path_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace platform
