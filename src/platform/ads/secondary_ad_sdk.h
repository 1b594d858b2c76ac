/*
 * Sets out how the app talks to a second ad network: an abstract SDK, the listeners it answers
 * through, and the error codes those answers carry. Initialize, Load, Show and LoadBanner return
 * nothing, so their outcome arrives through the listener or callbacks passed in. Load and show
 * answers repeat the placement id, which lets one listener serve several placements. Banners take
 * a separate path, with plain function callbacks whose answers carry no placement id.
 */
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class SecondaryInitializationError { Internal, InvalidArgument, AdBlockerDetected };
enum class SecondaryLoadError { Initialize, Internal, InvalidArgument, NoFill, Timeout };
enum class SecondaryShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
    Timeout
};
// Comes with OnShowComplete, so that call alone does not mean the ad was watched to its end: a
// skipped ad ends there too, and only the state tells them apart.
enum class SecondaryShowCompletionState { Completed, Skipped, Unknown };

// The names as the SDK spells them, for log lines.
const char* SecondaryInitializationErrorName(SecondaryInitializationError error);
const char* SecondaryLoadErrorName(SecondaryLoadError error);
const char* SecondaryShowErrorName(SecondaryShowError error);

class SecondaryInitializationListener {
  public:
    virtual ~SecondaryInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(SecondaryInitializationError error,
                                        const std::string& message) = 0;
};

class SecondaryLoadListener {
  public:
    virtual ~SecondaryLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, SecondaryLoadError error,
                                  const std::string& message) = 0;
};

class SecondaryShowListener {
  public:
    virtual ~SecondaryShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, SecondaryShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId,
                                SecondaryShowCompletionState state) = 0;
};

enum class SecondaryBannerPosition { BottomCenter, TopCenter };

// Either function may be left empty, and calling an empty std::function throws
// std::bad_function_call, so an implementation has to test each before the call.
struct SecondaryBannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

// The second network's SDK. It calls its listeners on the main thread. Listeners must
// outlive the calls they are given to.
class SecondaryAdSdk {
  public:
    virtual ~SecondaryAdSdk() = default;

    virtual void Initialize(const std::string& gameId, bool testMode,
                            SecondaryInitializationListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Load(const std::string& placementId, SecondaryLoadListener* listener) = 0;
    virtual void Show(const std::string& placementId, SecondaryShowListener* listener) = 0;

    virtual void SetBannerPosition(SecondaryBannerPosition position) = 0;
    // The options come by value, so the callbacks can be kept until the load ends, after the
    // caller's own object is gone.
    virtual void LoadBanner(const std::string& placementId, SecondaryBannerLoadOptions options) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    virtual void HideBanner(bool destroy) = 0;
};

}  // namespace platform
