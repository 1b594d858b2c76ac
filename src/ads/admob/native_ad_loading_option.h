#pragma once

#include <cstdint>

#include "common/enum_names.h"

namespace app {

// How a native ad view shows that it waits for its ad.
enum class NativeAdLoadingOption : std::int32_t {
    // The view's object is switched off while loading.
    SetActive = 0,
    // The view stays active and fully transparent while loading (needs a canvas group).
    SetVisibility = 1,
};

inline constexpr EnumNames<NativeAdLoadingOption, 2> kNativeAdLoadingOptionNames{{
    {"SetActive", NativeAdLoadingOption::SetActive},
    {"SetVisibility", NativeAdLoadingOption::SetVisibility},
}};
static_assert(NamesEveryValueUpTo(kNativeAdLoadingOptionNames,
                                  NativeAdLoadingOption::SetVisibility));

}  // namespace app
