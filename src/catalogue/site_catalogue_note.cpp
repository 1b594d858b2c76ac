/*
 * Shows the updater's note in the Text on the same object and hides that object when the note is
 * empty, which is also the case when no updater is bound.
 */
#include "catalogue/site_catalogue_note.h"

#include "catalogue/site_catalogue_updater.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/ui/graphic.h"

namespace app {

void SiteCatalogueNote::Inject(engine::Container& container) {
    _updater = container.TryResolve<SiteCatalogueUpdater>();
}

void SiteCatalogueNote::OnCreate() {
    auto* text = GetComponent<engine::Text>();
    if (!text) throw engine::NullReferenceError("SiteCatalogueNote needs a Text on its object");
    const std::string note = _updater ? _updater->Note() : std::string{};
    text->SetText(note);
    Object().SetActive(!note.empty());
}

}  // namespace app
