/*
 * Keeps settings in one map of typed values and logs the writes made through the setters, so a
 * test can tell stored state from what the code wrote.
 */
#include "support/fakes/fake_settings_store.h"

namespace fakes {

int FakeSettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    // A value of the other type counts as missing: after SetString("k", "5"), GetInt("k", 7) gives
    // 7 although HasKey("k") is true.
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
}

void FakeSettingsStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    // Writing an unchanged value is logged again.
    writes_.push_back({key, value});
}

std::string FakeSettingsStore::GetString(const std::string& key,
                                         const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
        return defaultValue;
    }
    return std::get<std::string>(it->second);
}

void FakeSettingsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    writes_.push_back({key, value});
}

void FakeSettingsStore::Preset(const std::string& key, std::variant<int, std::string> value) {
    values_[key] = std::move(value);
}

void FakeSettingsStore::Clear() {
    values_.clear();
    writes_.clear();
}

}  // namespace fakes
