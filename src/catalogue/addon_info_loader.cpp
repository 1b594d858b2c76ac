/*
 * Fills the info page from the process-wide chosen entry. OnCreate runs Load, which sets the icon
 * and texts, picks the installed or update note, creates one view per screenshot and finally sizes
 * the strip that holds them. Inject must have run first, because the texts need the localisation
 * service, while the version services may be missing.
 */
#include "catalogue/addon_info_loader.h"

#include "catalogue/installed_addon_index.h"
#include "common/wiring.h"
#include "engine/type_registry.h"

#include "catalogue/catalogue_helpers.h"
#include "catalogue/screenshot.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "settings/localized_text.h"

namespace app {

void AddonInfoLoader::Describe(engine::TypeDescription<AddonInfoLoader>& d) {
    d.Field("addonIcon", &AddonInfoLoader::_addonIcon)
        .Field("nameText", &AddonInfoLoader::_nameText)
        .Field("decriptionText", &AddonInfoLoader::_decriptionText)
        .Field("screenshotsParent", &AddonInfoLoader::_screenshotsParent)
        .Field("screenshotTemplate", &AddonInfoLoader::_screenshotTemplate)
        .Field("installedNote", &AddonInfoLoader::_installedNote)
        .Field("updateNoteKey", &AddonInfoLoader::_updateNoteKey)
        .Field("updateColor", &AddonInfoLoader::_updateColor);
}

void AddonInfoLoader::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
    _paths = container.TryResolve<platform::Paths>();
    _fileSystem = container.TryResolve<platform::FileSystem>();
    _index = container.TryResolve<InstalledAddonIndex>();
}

void AddonInfoLoader::OnCreate() {
    catalogue_detail::ReportEscapes([this] { Load(); });
}

void AddonInfoLoader::Load() {
    const std::shared_ptr<const AddonData> addon = CurrentAddonContainer::CurrentAddon();
    // Thrown before anything is changed, which is what leaves the page as authored.
    if (!addon) throw engine::NullReferenceError(kNoCurrentAddon);

    _addonIcon.Checked().SetSprite(addon->Icon);
    SetLocalizedAddonName(addon->Key);
    SetLocalizedAddonDescription(addon->Key);
    const AddonVersionState state = _paths && _fileSystem
                                        ? VersionStateOf(_index, *_paths, *_fileSystem, *addon)
                                        : AddonVersionState::NotInstalled;
    // Both other states show the note. Without paths or a file system the state counts as not
    // installed, so the note is hidden.
    SetShown(_installedNote, state != AddonVersionState::NotInstalled);
    if (engine::SceneObject* note = _installedNote.Get();
        note && state == AddonVersionState::UpdateAvailable) {
        // Key and colour change only for an update; a file that is up to date keeps the note's
        // authored text and colour.
        if (auto* localized = note->GetComponent<LocalizedText>())
            localized->SetKey(_updateNoteKey);
        if (auto* text = note->GetComponent<engine::Text>()) text->SetColor(_updateColor);
    }

    engine::RectTransform& parent = _screenshotsParent.Checked();
    for (const auto& image : addon->Screenshots) {
        // Plain creation: a screenshot view needs nothing injected.
        engine::SceneObject& view =
            engine::Instantiate(GetScene(), _screenshotTemplate, &parent.Object());
        auto* screenshot = view.GetComponent<Screenshot>();
        // A throw here ends Load midway: the texts and this view stay, but the strip's height is
        // not set.
        if (!screenshot) {
            throw engine::NullReferenceError("The screenshot template " +
                                             _screenshotTemplate.Path() +
                                             " has no Screenshot on its root");
        }
        // Must run before Initialize below, which resizes the view. Only the first non-zero height
        // is taken, and later views reuse it.
        if (_templateHeight == 0) {
            if (auto* rect = view.GetComponent<engine::RectTransform>()) {
                _templateHeight = rect->SizeDelta().y;
            }
        }
        screenshot->Initialize(image);
    }
    // Comes after the loop because the template height is unknown until a view exists.
    SetScreenshotsContentHeight(*addon);
}

void AddonInfoLoader::SetLocalizedAddonName(const std::string& addonKey) {
    // The key is joined from two parts: an add-on key "Foo" looks up "FooName" in the table.
    _nameText.Checked().SetText(
        Injected(_localization, "AddonInfoLoader").Get(kAddonDataTable, addonKey + Name));
}

void AddonInfoLoader::SetLocalizedAddonDescription(const std::string& addonKey) {
    _decriptionText.Checked().SetText(
        Injected(_localization, "AddonInfoLoader").Get(kAddonDataTable, addonKey + Description));
}

// Sets the height alone and keeps the width. With a template height of 542, three views give 542 *
// 3 + 50 = 1676, and one view gives 542 with no gap. It relies on Load having read the template
// height; before that only the gaps would count.
void AddonInfoLoader::SetScreenshotsContentHeight(const AddonData& currentAddon) {
    engine::RectTransform& parent = _screenshotsParent.Checked();
    const int n = static_cast<int>(currentAddon.Screenshots.size());
    // 25 units between consecutive views; no views means no strip at all, not -25.
    const float height =
        n == 0 ? 0.0f : _templateHeight * static_cast<float>(n) + static_cast<float>(25 * n - 25);
    parent.SetSizeDelta({parent.SizeDelta().x, height});
}

}  // namespace app
