#pragma once

#include <cstdint>

#include "common/enum_names.h"

namespace app {

// How a native ad view shows that it waits for its ad, as X(Name, number):
//   SetActive      the view's object is switched off while loading;
//   SetVisibility  the view stays active and fully transparent while loading (needs a canvas
//                  group);
//   Collapse       the view takes no room in its list while loading (stowed,
//                  transparent, out of the layout, no height) and opens to its authored
//                  height when filled without moving the rows the user looks at: above the
//                  shown rows the list's content moves by the room it takes; in view it grows
//                  into place.
#define APP_NATIVE_AD_LOADING_OPTION_LIST(X) \
    X(SetActive, 0)                          \
    X(SetVisibility, 1)                      \
    X(Collapse, 2)

enum class NativeAdLoadingOption : std::int32_t {
    APP_NATIVE_AD_LOADING_OPTION_LIST(APP_ENUMERATOR)
};

inline constexpr auto kNativeAdLoadingOptionNames =
    APP_ENUM_NAME_TABLE(NativeAdLoadingOption, APP_NATIVE_AD_LOADING_OPTION_LIST);

}  // namespace app
