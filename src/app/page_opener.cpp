#include "app/page_opener.h"

#include "common/injected.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"

namespace app {

void PageOpener::Inject(engine::Container& container) {
    _pageProvider = &container.Resolve<PageProvider>();
    _pageAnimator = &container.Resolve<PageAnimator>();
    _diContainer = &container.Resolve<engine::Container>();
    _reachability = &container.Resolve<platform::Reachability>();
}

void PageOpener::OnFirstFrame() {
    _openingTime = Injected(_pageAnimator, "PageOpener").AnimationDuration() * 0.75f;
}

engine::SceneObject* PageOpener::CurrentPageObject() const {
    auto* rect = _currentPageRect.Get();
    return rect ? &rect->Object() : nullptr;
}

void PageOpener::Navigate(Page pageName, bool forward) {
    if (_isOpening) return;  // dropped, not queued
    _isOpening = true;
    engine::Ref<PageOpener> self(this);
    engine::Engine::Current().Invoke(
        [self] {
            if (auto* opener = self.Get()) opener->StopOpening();
        },
        _openingTime, engine::Ref<engine::Component>(this));

    // A missing template fails here, with the lock held and the screen unchanged.
    const engine::TemplateRef& templ =
        Injected(_pageProvider, "PageOpener").GetPageTemplate(pageName);
    engine::SceneObject& page = Injected(_diContainer, "PageOpener").Instantiate(templ, &Object());
    page.SetAsLastSibling();
    auto* rect = page.GetComponent<engine::RectTransform>();
    if (!rect) {
        throw engine::NullReferenceError(std::string("The page template of ") + PageName(pageName) +
                                         " has no RectTransform on its root");
    }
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

void PageOpener::Open(Page pageName) {
    Navigate(pageName, true);
}

void PageOpener::Return(Page pageName) {
    Navigate(pageName, false);
}

void PageOpener::OpenIfHasConnection(Page page) {
    if (Injected(_reachability, "PageOpener").Current() ==
        platform::NetworkReachability::NotReachable) {
        Open(Page::NoConnection);
    } else {
        Open(page);
    }
}

void PageOpener::ReturnToLastPageFromSettings() {
    if (_pageToReturnFromSettings != Page::Null) Return(_pageToReturnFromSettings);
}

void PageOpener::AndroidBackButtonHandler() {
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
