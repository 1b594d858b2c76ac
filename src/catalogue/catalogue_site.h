#pragma once

#include <string>

namespace app {

// The site the shown catalogue came from; in the container only then.
struct CatalogueSite {
    std::string baseUrl;
};

}  // namespace app
