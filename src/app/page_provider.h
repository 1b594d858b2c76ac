#pragma once

#include <map>
#include <vector>

#include "app/page.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_registry.h"

namespace app {

// One row of the authored page list.
struct PageTemplateMapping {
    engine::TemplateRef pageTemplate;
    Page page = Page::Null;

    static void Describe(engine::TypeDescription<PageTemplateMapping>& d) {
        d.Field("pageTemplate", &PageTemplateMapping::pageTemplate)
            .Field("page", &PageTemplateMapping::page);
    }
};

// Which template each page is built from.
class PageProvider : public engine::Component {
  public:
    void OnCreate() override;
    // KeyNotFoundError for a page without a row.
    const engine::TemplateRef& GetPageTemplate(Page page) const;

    void SetPageTemplateMap(std::vector<PageTemplateMapping> map) {
        _pageTemplateMap = std::move(map);
    }

    static void Describe(engine::TypeDescription<PageProvider>& d) {
        d.Field("pageTemplateMap", &PageProvider::_pageTemplateMap);
    }

  private:
    std::vector<PageTemplateMapping> _pageTemplateMap;
    std::map<Page, engine::TemplateRef> _pageTemplateDictionary;
};

}  // namespace app
