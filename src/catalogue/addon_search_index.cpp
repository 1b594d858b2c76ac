#include "catalogue/addon_search_index.h"

#include <algorithm>

#include "platform/text_folding.h"

namespace app {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        std::size_t end = i;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

}  // namespace

AddonSearchIndex::AddonSearchIndex(const platform::TextFolding& folding,
                                   const std::vector<Entry>& entries) {
    folded_.reserve(entries.size());
    installed_.reserve(entries.size());
    update_.reserve(entries.size());
    for (const Entry& e : entries) {
        // A line break between them, so no word is found across the two.
        folded_.push_back(folding.Fold(e.name) + "\n" + folding.Fold(e.description));
        installed_.push_back(e.installed);
        if (e.installed) ++installedCount_;
        update_.push_back(e.installed && e.update);
        if (e.installed && e.update) ++updateCount_;
    }
}

std::vector<bool> AddonSearchIndex::Match(const platform::TextFolding& folding,
                                          std::string_view query, bool installedOnly,
                                          bool updatesOnly) const {
    const std::vector<std::string> words = Words(folding.Fold(query));
    std::vector<bool> shown(folded_.size(), false);
    for (std::size_t i = 0; i < folded_.size(); ++i) {
        if (installedOnly && !installed_[i]) continue;
        if (updatesOnly && !update_[i]) continue;
        const std::string& text = folded_[i];
        shown[i] = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
            return text.find(w) != std::string::npos;
        });
    }
    return shown;
}

}  // namespace app
