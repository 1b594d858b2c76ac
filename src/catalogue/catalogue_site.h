#pragma once

#include <string>

namespace app {

// Bound in the container while the catalogue on screen came from a catalogue site: where its
// add-on files lie ("<baseUrl><FileKey>"). The base URL ends with '/'.
struct CatalogueSite {
    std::string baseUrl;
};

}  // namespace app
