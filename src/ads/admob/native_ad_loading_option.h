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
    // The view takes no room in its list while loading (transparent, out of the layout, no
    // height) and opens to its authored height when filled without moving the rows the
    // user looks at: above the shown rows the list's content moves by the room it takes;
    // in view it grows into place.
    Collapse = 2,
};

inline constexpr EnumNames<NativeAdLoadingOption, 3> kNativeAdLoadingOptionNames{{
    {"SetActive", NativeAdLoadingOption::SetActive},
    {"SetVisibility", NativeAdLoadingOption::SetVisibility},
    {"Collapse", NativeAdLoadingOption::Collapse},
}};
static_assert(NamesEveryValueUpTo(kNativeAdLoadingOptionNames, NativeAdLoadingOption::Collapse));

}  // namespace app
