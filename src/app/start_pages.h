#pragma once

#include "app/loading_bar.h"
#include "app/page.h"
#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "engine/template_ref.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

// The start-up page: hides the banner, waits half a second, then runs its loading bar and
// moves on to the start menu when the bar completes.
class StartLoadingPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    // The bar's completion callback.
    void OpenStartMenuPage();

    static void Describe(engine::TypeDescription<StartLoadingPage>& d) {
        d.Field("loadingBar", &StartLoadingPage::_loadingBar);
    }

  private:
    engine::Task<void> StartLoadingRoutine();

    engine::Ref<LoadingBar> _loadingBar;
    PageOpener* _pageOpener = nullptr;
};

class StartMenuPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OpenAddonsPage();

    static void Describe(engine::TypeDescription<StartMenuPage>& d) {
        d.Field("openAddonsButton", &StartMenuPage::_openAddonsButton);
    }

  private:
    engine::Ref<engine::Button> _openAddonsButton;
    PageOpener* _pageOpener = nullptr;
};

class PoliticsPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OpenStartMenuPage();

    static void Describe(engine::TypeDescription<PoliticsPage>& d) {
        d.Field("policyAcceptButton", &PoliticsPage::_policyAcceptButton);
    }

  private:
    engine::Ref<engine::Button> _policyAcceptButton;
    PageOpener* _pageOpener = nullptr;
};

class NoConnectionPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OpenStartLoading();

    static void Describe(engine::TypeDescription<NoConnectionPage>& d) {
        d.Field("reloadButton", &NoConnectionPage::_reloadButton);
    }

  private:
    engine::Ref<engine::Button> _reloadButton;
    PageOpener* _pageOpener = nullptr;
};

class SettingsPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    // Creates one more language pop-up as a child of this page.
    void ShowSelectLanguagePopUp();
    void ReturnToPreviousPage();

    static void Describe(engine::TypeDescription<SettingsPage>& d) {
        d.Field("selectLanguageButton", &SettingsPage::_selectLanguageButton)
            .Field("selectLanguagePopUpTemplate", &SettingsPage::_selectLanguagePopUpTemplate)
            .Field("returnButton", &SettingsPage::_returnButton);
    }

  private:
    engine::Ref<engine::Button> _selectLanguageButton;
    engine::TemplateRef _selectLanguagePopUpTemplate;
    engine::Ref<engine::Button> _returnButton;
    engine::Container* _diContainer = nullptr;
    PageOpener* _pageOpener = nullptr;
};

// Marks the root of the add-on info page.
class AddonInfoPage : public engine::Component {};

// A button that requests an interstitial and steps back to an authored page.
class ReturnButton : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void ShowAdThenReturn();
    void ReturnToPage();

    static void Describe(engine::TypeDescription<ReturnButton>& d) {
        d.Field("pageToReturn", &ReturnButton::_pageToReturn);
    }

  private:
    Page _pageToReturn = Page::Null;
    PageOpener* _pageOpener = nullptr;
};

// The phone's back key (Escape): an interstitial request, then the navigator's backward step.
class AndroidBackButtonHandler : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnFrame() override;

  private:
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
