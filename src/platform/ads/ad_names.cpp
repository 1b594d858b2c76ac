#include "platform/ads/full_screen_ad.h"
#include "platform/ads/secondary_ad_sdk.h"

namespace platform {

const char* FullScreenAdKindName(FullScreenAdKind kind) {
    switch (kind) {
        case FullScreenAdKind::Interstitial:
            return "interstitial";
        case FullScreenAdKind::Rewarded:
            return "rewarded";
        case FullScreenAdKind::AppOpen:
            return "app-open";
    }
    return "?";
}

const char* SecondaryInitializationErrorName(SecondaryInitializationError error) {
    switch (error) {
        case SecondaryInitializationError::Internal:
            return "INTERNAL_ERROR";
        case SecondaryInitializationError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case SecondaryInitializationError::AdBlockerDetected:
            return "AD_BLOCKER_DETECTED";
    }
    return "UNKNOWN";
}

const char* SecondaryLoadErrorName(SecondaryLoadError error) {
    switch (error) {
        case SecondaryLoadError::Initialize:
            return "INITIALIZE_FAILED";
        case SecondaryLoadError::Internal:
            return "INTERNAL_ERROR";
        case SecondaryLoadError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case SecondaryLoadError::NoFill:
            return "NO_FILL";
        case SecondaryLoadError::Timeout:
            return "TIMEOUT";
    }
    return "UNKNOWN";
}

const char* SecondaryShowErrorName(SecondaryShowError error) {
    switch (error) {
        case SecondaryShowError::NotInitialized:
            return "NOT_INITIALIZED";
        case SecondaryShowError::NotReady:
            return "NOT_READY";
        case SecondaryShowError::VideoPlayerError:
            return "VIDEO_PLAYER_ERROR";
        case SecondaryShowError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case SecondaryShowError::NoConnection:
            return "NO_CONNECTION";
        case SecondaryShowError::AlreadyShowing:
            return "ALREADY_SHOWING";
        case SecondaryShowError::InternalError:
            return "INTERNAL_ERROR";
        case SecondaryShowError::Timeout:
            return "TIMEOUT";
    }
    return "UNKNOWN";
}

}  // namespace platform
