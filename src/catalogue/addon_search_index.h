#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TextFolding;
}  // namespace platform

namespace app {

// The list's entries as a search compares them: each entry's texts (its localised name and
// description) folded once, when the catalogue is shown, so a keystroke only compares.
class AddonSearchIndex {
  public:
    struct Entry {
        std::string name;
        std::string description;
        bool installed = false;
        // Installed, and the catalogue has a newer file.
        bool update = false;
    };

    AddonSearchIndex() = default;
    AddonSearchIndex(const platform::TextFolding& folding, const std::vector<Entry>& entries);

    std::size_t Size() const { return folded_.size(); }
    int InstalledCount() const { return installedCount_; }
    int UpdateCount() const { return updateCount_; }

    // One flag an entry: every word of `query` (folded as the entries were) is found in its
    // name or description, and with `installedOnly` it is installed. An empty query
    // matches every entry. With `updatesOnly` only entries with an update are matched.
    std::vector<bool> Match(const platform::TextFolding& folding, std::string_view query,
                            bool installedOnly, bool updatesOnly = false) const;

  private:
    std::vector<std::string> folded_;
    std::vector<bool> installed_;
    std::vector<bool> update_;
    int installedCount_ = 0;
    int updateCount_ = 0;
};

}  // namespace app
