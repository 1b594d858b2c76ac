#include "catalogue/addon_installer_page.h"

#include <exception>

#include "app/loading_bar.h"
#include "catalogue/addon_data.h"
#include "catalogue/catalogue_helpers.h"
#include "catalogue/catalogue_site.h"
#include "catalogue/installed_addon_index.h"
#include "common/injected.h"
#include "engine/container.h"
#include "engine/empty_path_field.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "loading/load_result.h"
#include "platform/analytics.h"
#include "platform/files/file_system.h"
#include "settings/localized_text.h"

namespace app {

void AddonInstallerPage::Describe(engine::TypeDescription<AddonInstallerPage>& d) {
    d.Field("loadingBar", &AddonInstallerPage::_loadingBar)
        .Field("openAddonButton", &AddonInstallerPage::_openAddonButton)
        .Field("downloadingText", &AddonInstallerPage::_downloadingText)
        .Field("installedText", &AddonInstallerPage::_installedText)
        .Field("errorState", &AddonInstallerPage::_errorState)
        // Optional: "" leaves it out; the other parts must name a child.
        .Custom("fileLocation", engine::EmptyPathMeansNone(&AddonInstallerPage::_fileLocation))
        .Custom("failedHeading", engine::EmptyPathMeansNone(&AddonInstallerPage::_failedHeading))
        .Custom("retryLabel", engine::EmptyPathMeansNone(&AddonInstallerPage::_retryLabel))
        .Field("updatingKey", &AddonInstallerPage::_updatingKey)
        .Field("updatedKey", &AddonInstallerPage::_updatedKey)
        .Field("updateFailedKey", &AddonInstallerPage::_updateFailedKey)
        .Field("retryUpdateKey", &AddonInstallerPage::_retryUpdateKey);
}

using catalogue_detail::SetShown;

void AddonInstallerPage::Inject(engine::Container& container) {
    _reachability = &container.Resolve<platform::Reachability>();
    _loadingServices = LoadingServices::FromContainer(container);
    _loaderFactory = container.TryResolve<AddonFileLoaderFactory>();
    _container = &container;
    _localization = container.TryResolve<platform::Localization>();
    _index = container.TryResolve<InstalledAddonIndex>();
    _analytics = container.TryResolve<platform::Analytics>();
}

void AddonInstallerPage::OnFirstFrame() {
    SetShown(_openAddonButton, false);
    SetShown(_installedText, false);
    if (const auto addon = CurrentAddonContainer::CurrentAddon(); addon && _index) {
        _update = _index->StateOf(*addon) == AddonVersionState::UpdateAvailable;
    }
    if (_update) ShowUpdateWords();
    if (Injected(_reachability, "AddonInstallerPage").Current() ==
        platform::NetworkReachability::NotReachable) {
        _errorState.Checked().SetState();
        return;
    }
    SetShown(_downloadingText, true);
    Install();
}

void AddonInstallerPage::ShowUpdateWords() {
    const auto say = [](const engine::Ref<engine::SceneObject>& ref, const std::string& key) {
        engine::SceneObject* object = ref.Get();
        if (auto* localized = object ? object->GetComponent<LocalizedText>() : nullptr) {
            localized->SetKey(key);
        }
    };
    say(_downloadingText, _updatingKey);
    say(_installedText, _updatedKey);
    say(_failedHeading, _updateFailedKey);
    say(_retryLabel, _retryUpdateKey);
}

void AddonInstallerPage::OnDestroy() {
    // A copy still running is stopped; the loader then removes its temporary file.
    _cancellationTokenSource.Cancel();
}

void AddonInstallerPage::Install() {
    InstallRoutine().Forget();
}

std::unique_ptr<IFileLoader> AddonInstallerPage::CreateLoader(const AddonData& addon) const {
    if (_loaderFactory && _loaderFactory->create) return _loaderFactory->create(addon);
    // Looked up now: the list on screen may have come from a site since the app started.
    if (const auto* site = _container ? _container->TryResolve<CatalogueSite>() : nullptr) {
        return CreateSiteAddonFileLoader(addon, site->baseUrl, _loadingServices);
    }
    return CreateAddonFileLoader(addon, _loadingServices);
}

std::string AddonInstallerPage::SizeText(std::uint64_t bytes) const {
    constexpr std::uint64_t kKilo = 1000;
    constexpr std::uint64_t kMega = kKilo * kKilo;
    const bool mega = bytes >= kMega;
    std::string value;
    if (mega) {
        // One decimal, rounded: 1 250 000 bytes are "1.3 MB".
        const std::uint64_t tenths = (bytes + kMega / 20) / (kMega / 10);
        value = std::to_string(tenths / 10) + _localization->Get("AddonPages", "DecimalSeparator") +
                std::to_string(tenths % 10);
    } else {
        value = std::to_string((bytes + kKilo - 1) / kKilo);
    }
    return _localization->Get("AddonPages", mega ? "SizeMegabytes" : "SizeKilobytes",
                              {{"value", value}});
}

void AddonInstallerPage::ShowBytes(const IFileLoader& loader) {
    const std::uint64_t total = loader.BytesTotal();
    if (!_localization || total == 0 || !IsLive()) return;
    engine::SceneObject* object = _downloadingText.Get();
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    if (!text) return;
    const std::uint64_t done = std::min(loader.BytesDone(), total);
    text->SetText(_localization->Get("AddonPages", "DownloadProgress",
                                     {{"done", SizeText(done)}, {"total", SizeText(total)}}));
    _showsBytes = true;
}

engine::Task<void> AddonInstallerPage::InstallRoutine() {
    // A member routine: the page's memory stays valid until it ends, but after every wait
    // the page itself may be gone.
    const auto addon = catalogue_detail::RequireCurrentAddon("AddonInstallerPage");
    const std::unique_ptr<IFileLoader> loader = CreateLoader(*addon);
    // An update writes the new file beside the old one and swaps it in when it is checked.
    const bool update = _update;
    if (update) loader->SetIsOverwriteFile(true);
    // Already there: the loader will not copy it again, so there is nothing to wait for.
    const bool alreadyInstalled = !update && _loadingServices.fileSystem &&
                                  _loadingServices.fileSystem->Exists(loader->PathToFile());
    InstalledAddonIndex* const index = _index;
    platform::Analytics* const analytics = _analytics;
    // What became of an update, for the statistics; an install reports only its failures.
    const auto report = [&](LoadResult outcome) {
        if (!update || !analytics || outcome == LoadResult::Cancel) return;
        if (outcome == LoadResult::Success) {
            analytics->LogEvent("Addon updated", {{"FileKey", addon->FileKey}});
        } else {
            analytics->LogEvent(
                "Addon update failed",
                {{"FileKey", addon->FileKey}, {"Result", std::string(LoadResultName(outcome))}});
        }
    };
    LoadResult result = LoadResult::UnknownError;
    std::exception_ptr broke;
    try {
        auto load = loader->Load(_cancellationTokenSource.Token());
        while (!load.IsDone()) {
            ShowBytes(*loader);
            auto nextFrame = engine::NextFrame();
            co_await nextFrame;
        }
        result = co_await load;
    } catch (...) {
        broke = std::current_exception();
    }
    if (_showsBytes && IsLive()) {
        // Back to the page's own words while the bar runs.
        if (auto* object = _downloadingText.Get()) {
            if (auto* localized = object->GetComponent<LocalizedText>()) localized->Refresh();
        }
    }
    if (broke) {
        // A loader that broke is a failed install all the same.
        report(LoadResult::UnknownError);
        if (IsLive()) ShowFailure(LoadResult::UnknownError);
        std::rethrow_exception(broke);
    }
    report(result);
    // The file was checked against the entry while it was written: its hash is known.
    if (result == LoadResult::Success && index && !alreadyInstalled) index->Remember(*addon);

    if (!IsLive()) {
        if (result == LoadResult::Success) {
            CurrentAddonPathToFileContainer::SetPathToFile(loader->PathToFile());
            co_return;
        }
        if (result == LoadResult::Cancel) {
            engine::Log::Info("Install of " + addon->FileKey + " stopped: the page was closed");
            co_return;
        }
        throw engine::Error(LoadResultName(result));
    }

    if (result != LoadResult::Success) {
        // The failure shows in the frame it is known; the bar never runs for it.
        ShowFailure(result);
        throw engine::Error(LoadResultName(result));
    }
    if (alreadyInstalled) {
        // Nothing was copied, so nothing to wait for; the bar's place shows it done.
        _loadingBar.Checked().ShowFinished();
    } else {
        auto bar = _loadingBar.Checked().StartLoading(nullptr);
        co_await bar;
    }

    CompleteInstall();
    CurrentAddonPathToFileContainer::SetPathToFile(loader->PathToFile());
    if (IsLive()) {
        if (auto* location = _fileLocation.Get()) location->Show(loader->PathToFile());
    }
}

void AddonInstallerPage::ShowFailure(LoadResult result) {
    // A failure never looks like a finished or running install.
    SetShown(_downloadingText, false);
    _errorState.Checked().ShowFailure(result);
}

void AddonInstallerPage::CompleteInstall() {
    if (!_openAddonButton || !IsLive()) return;
    SetShown(_openAddonButton, true);
    SetShown(_downloadingText, false);
    SetShown(_installedText, true);
}

}  // namespace app
