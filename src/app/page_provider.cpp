#include "app/page_provider.h"

#include "engine/errors.h"
#include "engine/type_registry.h"

namespace app {

void PageTemplateMapping::Describe(engine::TypeDescription<PageTemplateMapping>& d) {
    d.Field("pageTemplate", &PageTemplateMapping::pageTemplate)
        .Field("page", &PageTemplateMapping::page);
}

void PageProvider::Describe(engine::TypeDescription<PageProvider>& d) {
    d.Field("pageTemplateMap", &PageProvider::_pageTemplateMap);
}

void PageProvider::OnCreate() {
    for (const auto& row : _pageTemplateMap) {
        if (_pageTemplateDictionary.count(row.page)) {
            // The walk stops at the first duplicate; later rows stay out of the map.
            std::string message = "Ключ {0} уже существует в словаре";
            message.replace(message.find("{0}"), 3, PageName(row.page));
            throw engine::ArgumentError(message);
        }
        _pageTemplateDictionary.emplace(row.page, row.pageTemplate);
    }
}

const engine::TemplateRef& PageProvider::GetPageTemplate(Page page) const {
    auto it = _pageTemplateDictionary.find(page);
    if (it == _pageTemplateDictionary.end()) {
        throw engine::KeyNotFoundError(std::string("The given key '") + PageName(page) +
                                       "' was not present in the dictionary.");
    }
    // Refers to the map's own entry, which stays valid as long as the provider, since nothing here
    // erases entries.
    return it->second;
}

}  // namespace app
