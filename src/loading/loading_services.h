#pragma once

namespace engine {
class Container;
}

namespace platform {
class Analytics;
class FileSystem;
class Paths;
class WebRequestFactory;
}  // namespace platform

namespace app {

// The platform services a file loader works with. They are app-wide and must outlive every
// loader and every load in flight.
struct LoadingServices {
    platform::Paths* paths = nullptr;
    platform::FileSystem* fileSystem = nullptr;
    platform::WebRequestFactory* webRequests = nullptr;
    platform::Analytics* analytics = nullptr;

    // Resolves the four services bound in `container` under their interface types.
    static LoadingServices FromContainer(const engine::Container& container);
    // engine::ArgumentError naming the first missing service.
    void Check() const;
};

}  // namespace app
