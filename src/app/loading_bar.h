#pragma once

#include <functional>
#include <vector>

#include "ads/ads_result.h"
#include "common/random_source.h"
#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "engine/ui/ui_fwd.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// A progress bar whose fill is timed, not measured: a random duration, one random pause, and
// the app-open ad offered between 5 and 7 seconds into the fill when enabled. With the ad
// enabled, the authored duration is long enough to reach that window; when no app-open ad can
// come the short duration is drawn instead, and a bar that learns so before the window opens
// finishes in a short duration from then.
class LoadingBar : public engine::Component {
  public:
    void Inject(engine::Container& container) override;

    // Starts the fill; the task completes right after FinishLoading has run, or when the
    // error look stops the fill (then without it). `onComplete` may be empty.
    engine::Task<void> StartLoading(std::function<void()> onComplete);
    // The finished look and the completion callback; nothing once the page is gone.
    void FinishLoading();
    // The finished look at once, without a run and without the callback.
    void ShowFinished();
    // The error look: labels swapped, the percentage hidden and the error tint at once, the
    // fill emptied over a second. A running fill stops.
    void SetErrorState();
    engine::Color ErrorColor() const { return _errorColor; }
    // The app-open request's answer: only a watched ad stops further requests.
    void DontShowAppOpenAnyMore(AdsResult adResult);

    bool IsAppOpenAdShowed() const { return _isAppOpenAdShowed; }
    // Seconds of fill the running (or last) bar ends at, pauses and ads aside; 0 before a run.
    float Duration() const { return _duration; }
    // For composition in code.
    void SetRandomSource(RandomSource& random) { _random = &random; }

    static void Describe(engine::TypeDescription<LoadingBar>& d);

  private:
    // Whether the app-open ad this bar waits for can still come.
    bool AppOpenAdCanCome() const;

    float _minDuration = 1.5f;
    float _maxDuration = 2.0f;
    float _shortMinDuration = 1.5f;
    float _shortMaxDuration = 2.0f;
    bool _doDelay = true;  // authored, not consulted by the fill
    bool _showAppOpenAd = false;
    bool _isAppOpenAdShowed = false;
    engine::Ref<engine::Image> _loadingProgressBar;
    engine::Ref<engine::SceneObject> _loadingText;
    engine::Ref<engine::SceneObject> _loadedText;
    engine::Ref<engine::Text> _loadPercentText;
    engine::Color _errorColor{0.85f, 0.2f, 0.2f, 1.0f};
    engine::Ref<engine::SceneObject> _errorText;
    std::vector<engine::Ref<engine::Image>> _imagesToColor;
    std::function<void()> _onComplete;
    RandomSource* _random = nullptr;
    float _duration = 0;
    bool _failed = false;
};

}  // namespace app
