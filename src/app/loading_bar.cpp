#include "app/loading_bar.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "ads/ads_controller.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace app {

namespace {

// The ad is requested only while the timer lies between these two values, both included.
constexpr float kAppOpenWindowStart = 5.0f;
constexpr float kAppOpenWindowEnd = 7.0f;
constexpr double kErrorTweenSeconds = 1.0;

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

void WritePercent(const engine::Ref<engine::Text>& text, int percent) {
    if (auto* t = text.Get()) t->SetText(std::to_string(percent) + "%");
}

std::string Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(seconds));
    return text;
}

}  // namespace

void LoadingBar::Describe(engine::TypeDescription<LoadingBar>& d) {
    d.Field("minDuration", &LoadingBar::_minDuration)
        .Field("maxDuration", &LoadingBar::_maxDuration)
        .Field("shortMinDuration", &LoadingBar::_shortMinDuration)
        .Field("shortMaxDuration", &LoadingBar::_shortMaxDuration)
        .Field("doDelay", &LoadingBar::_doDelay)
        .Field("showAppOpenAd", &LoadingBar::_showAppOpenAd)
        .Field("loadingProgressBar", &LoadingBar::_loadingProgressBar)
        .Field("loadingText", &LoadingBar::_loadingText)
        .Field("loadedText", &LoadingBar::_loadedText)
        .Field("loadPercentText", &LoadingBar::_loadPercentText)
        .Field("errorColor", &LoadingBar::_errorColor)
        .Field("errorText", &LoadingBar::_errorText)
        .Field("imagesToColor", &LoadingBar::_imagesToColor);
}

void LoadingBar::Inject(engine::Container& container) {
    // An unbound source leaves _random as it was; StartLoading falls back to the default one when
    // it is null.
    if (auto* random = container.TryResolve<RandomSource>()) _random = random;
}

bool LoadingBar::AppOpenAdCanCome() const {
    auto ads = AdsController::Instance();
    return ads && ads->CanAppOpenAdCome();
}

engine::Task<void> LoadingBar::StartLoading(std::function<void()> onComplete) {
    _onComplete = std::move(onComplete);
    SetShown(_loadedText, false);

    RandomSource& random = _random ? *_random : DefaultRandomSource();
    // Waiting out the long fill only pays when an app-open ad can still come.
    bool waitsForAd = _showAppOpenAd && AppOpenAdCanCome();
    const bool shortened = _showAppOpenAd && !waitsForAd;
    float end = shortened ? random.Range(_shortMinDuration, _shortMaxDuration)
                          : random.Range(_minDuration, _maxDuration);
    _duration = end;
    if (_showAppOpenAd) {
        engine::Log::Info("Loading bar: " + Seconds(end) +
                          (waitsForAd ? ", an app-open ad may come" : ", no app-open ad can come"));
    }
    const int delayPercent = random.Range(25, 90);
    const float delayTime = random.Range(0.3f, 0.75f);
    float timer = 0;
    bool isDelayed = false;
    // The fill runs from `fillFrom` at `timeFrom` to full at `end`; a shortened run restarts it
    // from where it stands, so it never goes back.
    float fillFrom = 0;
    float timeFrom = 0;
    float t = 0;

    // Held by the ad callback so a page destroyed mid-ad still takes the answer safely.
    std::shared_ptr<engine::Component> self = shared_from_this();
    if (_failed) {
        _failed = false;
        if (auto* text = _loadPercentText.Get()) text->Object().SetActive(true);
    }
    while (timer < end) {
        // The last app-open source gave up before the window: finish soon, never later.
        if (waitsForAd && timer < kAppOpenWindowStart && !AppOpenAdCanCome()) {
            waitsForAd = false;
            const float rest = random.Range(_shortMinDuration, _shortMaxDuration);
            fillFrom = t;
            timeFrom = timer;
            end = std::min(end, timer + rest);
            _duration = end;
            engine::Log::Info("Loading bar: no app-open ad can come any more at " + Seconds(timer) +
                              ", ends at " + Seconds(end));
        }
        timer += static_cast<float>(engine::Time::DeltaTime());

        if (timer >= kAppOpenWindowStart && timer <= kAppOpenWindowEnd && _showAppOpenAd &&
            !_isAppOpenAdShowed) {
            _isAppOpenAdShowed = true;
            AdsController::Instance()->ShowAppOpenAd([self](AdsResult result) {
                static_cast<LoadingBar&>(*self).DontShowAppOpenAnyMore(result);
            });
        }

        t = fillFrom + (1.0f - fillFrom) * (timer - timeFrom) / (end - timeFrom);
        const int percent = static_cast<int>(t * 100.0f);
        if (!isDelayed && percent >= delayPercent) {
            isDelayed = true;
            co_await engine::Delay(delayTime);
        }
        // The error look took over: the fill must not write over it.
        if (_failed) co_return;

        if (auto* bar = _loadingProgressBar.Get()) bar->SetFillAmount(t);
        WritePercent(_loadPercentText, percent);
        co_await engine::NextFrame();
        if (_failed) co_return;
    }
    FinishLoading();
}

void LoadingBar::ShowFinished() {
    if (auto* bar = _loadingProgressBar.Get()) bar->SetFillAmount(1.0f);
    WritePercent(_loadPercentText, 100);
    SetShown(_loadingText, false);
    SetShown(_loadedText, true);
}

void LoadingBar::FinishLoading() {
    // The page that held the bar is gone: nobody is left to tell.
    if (!_loadingProgressBar && !_loadingText && !_loadedText) return;
    ShowFinished();
    if (_onComplete) {
        auto onComplete = _onComplete;
        onComplete();
    }
}

void LoadingBar::SetErrorState() {
    _failed = true;
    SetShown(_loadingText, false);
    // Also after a finished run: its "Done" would contradict the error.
    SetShown(_loadedText, false);
    SetShown(_errorText, true);
    // A percentage says how far something got; a failure got nowhere worth a number.
    if (auto* text = _loadPercentText.Get()) text->Object().SetActive(false);
    // The tint is part of the error look, which shows in the frame the failure is known.
    for (const auto& image : _imagesToColor) {
        if (auto* i = image.Get()) i->SetColor(_errorColor);
    }
    // A full red bar would read as finished: it empties.
    engine::TweenFill(_loadingProgressBar.Checked(), 0.0f, kErrorTweenSeconds);
}

void LoadingBar::DontShowAppOpenAnyMore(AdsResult adResult) {
    // Any result but Watched clears the flag, so the loop asks again on a later frame inside the
    // window: NotReady at 5.1 allows another try until 7. After Watched the flag stays set, and
    // StartLoading does not reset it.
    _isAppOpenAdShowed = adResult == AdsResult::Watched;
}

}  // namespace app
