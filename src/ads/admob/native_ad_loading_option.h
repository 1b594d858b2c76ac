#pragma once

#include <cstdint>

#include "common/enum_names.h"

namespace app {

// How a native ad view shows that it waits for its ad, as X(Name, number):
//   SetActive      the view's object is switched off while loading;
//   SetVisibility  the view stays active and fully transparent while loading (needs a canvas
//                  group).
#define APP_NATIVE_AD_LOADING_OPTION_LIST(X) \
    X(SetActive, 0)                          \
    X(SetVisibility, 1)

enum class NativeAdLoadingOption : std::int32_t {
    APP_NATIVE_AD_LOADING_OPTION_LIST(APP_ENUMERATOR)
};

inline constexpr auto kNativeAdLoadingOptionNames =
    APP_ENUM_NAME_TABLE(NativeAdLoadingOption, APP_NATIVE_AD_LOADING_OPTION_LIST);

}  // namespace app
