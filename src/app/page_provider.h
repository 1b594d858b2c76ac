#pragma once

#include <map>
#include <vector>

#include "app/page.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/template_ref.h"

namespace app {

// One row of the authored page list.
struct PageTemplateMapping {
    engine::TemplateRef pageTemplate;
    Page page = Page::Null;

    static void Describe(engine::TypeDescription<PageTemplateMapping>& d);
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

    static void Describe(engine::TypeDescription<PageProvider>& d);

  private:
    std::vector<PageTemplateMapping> _pageTemplateMap;
    std::map<Page, engine::TemplateRef> _pageTemplateDictionary;
};

}  // namespace app
