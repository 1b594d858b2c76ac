#include "app/page_opener.h"

#include "common/injected.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace app {

void PageOpener::Inject(engine::Container& container) {
    _pageProvider = &container.Resolve<PageProvider>();
    _pageAnimator = &container.Resolve<PageAnimator>();
    _diContainer = &container.Resolve<engine::Container>();
    _reachability = &container.Resolve<platform::Reachability>();
}

void PageOpener::OnFirstFrame() {
    // The default slide of 0.35 seconds gives a lock of 0.2625 seconds, so the next request is
    // accepted shortly before the slide ends.
    _openingTime = Injected(_pageAnimator, "PageOpener").AnimationDuration() * 0.75f;
}

engine::SceneObject* PageOpener::CurrentPageObject() const {
    auto* rect = _currentPageRect.Get();
    return rect ? &rect->Object() : nullptr;
}

void PageOpener::Navigate(Page pageName, bool forward) {
    if (_isOpening) return;  // dropped, not queued
    _isOpening = true;
    engine::SceneObject* page = nullptr;
    try {
        page = &Build(pageName);
    } catch (const engine::TemplateError& e) {
        // The screen stays as it was and stays usable; the error screen says what is broken.
        StopOpening();
        if (!_pageErrorTemplate) throw;
        ShowPageError(e);
        return;
    } catch (...) {
        // Anything else (a page missing from the registry) is a fault of the build: the lock
        // runs its course and the error goes on up.
        ReleaseLockLater();
        throw;
    }
    ReleaseLockLater();
    auto* rect = page->GetComponent<engine::RectTransform>();
    if (auto* current = _currentPageRect.Get()) {
        if (forward) {
            _pageAnimator->Close(*current);
        } else {
            _pageAnimator->ReturnClose(*current);
        }
    }
    if (forward) {
        _pageAnimator->Open(*rect);
        if (pageName == Page::Settings && _currentPage != Page::Politics &&
            _currentPage != Page::Instruction) {
            _pageToReturnFromSettings = _currentPage;
        }
    } else {
        _pageAnimator->ReturnOpen(*rect);
    }
    _currentPageRect = engine::Ref<engine::RectTransform>(rect);
    _currentPage = pageName;
}

void PageOpener::ReleaseLockLater() {
    engine::Ref<PageOpener> self(this);
    engine::Engine::Current().Invoke(
        [self] {
            if (auto* opener = self.Get()) opener->StopOpening();
        },
        _openingTime, engine::Ref<engine::Component>(this));
}

engine::SceneObject& PageOpener::Build(Page pageName) {
    const engine::TemplateRef& templ =
        Injected(_pageProvider, "PageOpener").GetPageTemplate(pageName);
    engine::SceneObject& page = Injected(_diContainer, "PageOpener").Instantiate(templ, &Object());
    if (!page.GetComponent<engine::RectTransform>()) {
        engine::Engine::Current().GetScene().Destroy(page);
        throw engine::TemplateError("templates/" + templ.Path() + ": the page " +
                                    PageName(pageName) + " has no RectTransform on its root");
    }
    page.SetAsLastSibling();
    return page;
}

void PageOpener::ShowPageError(const engine::TemplateError& error) {
    engine::Log::Error(std::string("A page cannot be built: ") + error.what());
    if (auto* shown = _pageError.Get())
        engine::Engine::Current().GetScene().Destroy(shown->Object());
    engine::SceneObject& screen =
        Injected(_diContainer, "PageOpener").Instantiate(_pageErrorTemplate, &Object());
    screen.SetAsLastSibling();
    auto* view = screen.GetComponent<PageErrorScreen>();
    if (!view) {
        engine::Engine::Current().GetScene().Destroy(screen);
        throw engine::TemplateError("templates/" + _pageErrorTemplate.Path() +
                                    ": has no PageErrorScreen on its root");
    }
    // The loading page leads nowhere once the start menu cannot be built.
    const bool stay = _currentPageRect.Get() && _currentPage != Page::StartLoading;
    view->Show(error.what(), stay);
    _pageError = engine::Ref<PageErrorScreen>(view);
}

void PageOpener::LeavePageError() {
    auto* screen = _pageError.Get();
    if (!screen) return;
    if (!screen->HasPageToStayOn()) {
        engine::Engine::Current().Quit();
        return;
    }
    engine::Engine::Current().GetScene().Destroy(screen->Object());
    _pageError = {};
}

void PageOpener::Open(Page pageName) {
    Navigate(pageName, true);
}

void PageOpener::Return(Page pageName) {
    Navigate(pageName, false);
}

// Reachability is read at the moment of the call; the offline page takes the place of the
// requested one and slides in forward.
void PageOpener::OpenIfHasConnection(Page page) {
    if (Injected(_reachability, "PageOpener").Current() ==
        platform::NetworkReachability::NotReachable) {
        Open(Page::NoConnection);
    } else {
        Open(page);
    }
}

// Does nothing while no origin is recorded, as when Settings was the first page opened.
void PageOpener::ReturnToLastPageFromSettings() {
    if (_pageToReturnFromSettings != Page::Null) Return(_pageToReturnFromSettings);
}

void PageOpener::AndroidBackButtonHandler() {
    if (_pageError.Get()) {
        // Left on the next frame, so that the page under it does not take this press too.
        engine::Ref<PageOpener> self(this);
        engine::Engine::Current().Invoke(
            [self] {
                if (auto* opener = self.Get()) opener->LeavePageError();
            },
            0, engine::Ref<engine::Component>(this));
        return;
    }
    switch (_currentPage) {
        case Page::Addons:
            Return(Page::StartMenu);
            break;
        case Page::AddonInfo:
            Return(Page::Addons);
            break;
        case Page::AddonMoreInfo:
            Return(Page::AddonInfo);
            break;
        case Page::AddonPreInstaller:
            Return(Page::AddonMoreInfo);
            break;
        case Page::AddonInstaller:
            Return(Page::AddonPreInstaller);
            break;
        case Page::Settings:
            if (_pageToReturnFromSettings != Page::Null) Return(_pageToReturnFromSettings);
            break;
        case Page::Politics:
        case Page::Instruction:
            Return(Page::Settings);
            break;
        case Page::Null:
        case Page::StartLoading:
        case Page::StartMenu:
        case Page::NoConnection:
            break;
    }
}

}  // namespace app
