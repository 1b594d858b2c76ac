// settings.json in the data folder, read by the desktop settings store. A file it cannot use
// is kept aside and the store starts from defaults; whatever it reads, a value set is written
// and read back by the next start with the other values unchanged.
#include <filesystem>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "platform/files/desktop_settings_store.h"

namespace {

namespace fs = std::filesystem;

// The keys the app reads, plus one it never writes.
constexpr const char* kKeys[] = {"VolumeValue", "SelectedLocale", "PlayerCoins", ""};

struct Values {
    std::vector<std::optional<int>> ints;
    std::vector<std::optional<std::string>> strings;
    std::vector<bool> present;
    bool operator==(const Values&) const = default;
};

Values Read(const platform::DesktopSettingsStore& store) {
    Values v;
    for (const char* key : kKeys) {
        const bool present = store.HasKey(key);
        v.present.push_back(present);
        // Two different defaults tell a stored value from none.
        const int a = store.GetInt(key, 7), b = store.GetInt(key, 8);
        v.ints.push_back(a == b ? std::optional<int>(a) : std::nullopt);
        const auto s = store.GetString(key, "\x01"), t = store.GetString(key, "\x02");
        v.strings.push_back(s == t ? std::optional<std::string>(s) : std::nullopt);
        if (!present && (v.ints.back() || v.strings.back()))
            fuzz::Finding(std::string("a value for the missing key '") + key + "'");
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        const std::string d = fuzz::ScratchFolder() + "/data";
        fs::create_directories(d);
        return d;
    }();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    fuzz::WriteFile(dir + "/" + platform::DesktopSettingsStore::kFileName, fuzz::Text(data, size));

    Values before;
    {
        platform::DesktopSettingsStore store(dir);
        before = Read(store);
        store.SetString("FuzzMarker", "set");
    }
    platform::DesktopSettingsStore again(dir);
    if (again.GetString("FuzzMarker", "") != "set") fuzz::Finding("a value set was not kept");
    if (!(Read(again) == before)) fuzz::Finding("a save changed the values read back");
    return 0;
}
