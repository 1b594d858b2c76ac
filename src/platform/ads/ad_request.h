#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// A request for an ad without targeting or extras; the only kind the app makes.
struct AdRequest {};

// Why a primary-network load failed. Code 3 is the network's "no fill".
struct LoadAdError {
    static constexpr std::int32_t NoFillCode = 3;
    static constexpr std::int32_t NetworkErrorCode = 2;

    std::int32_t code = 0;
    std::string message;

    std::int32_t GetCode() const { return code; }
    const std::string& GetMessage() const { return message; }
};

// Why a held ad could not be displayed.
struct AdError {
    std::int32_t code = 0;
    std::string message;
};

// What the primary network's start reports; the app does not inspect it.
struct InitializationStatus {
    bool ready = true;
};

// A granted reward; the app does not read it.
struct Reward {
    std::string type;
    double amount = 0;
};

// Posts an action to the main thread's next dispatcher pass; callable from any thread.
using MainThreadPoster = std::function<void(std::function<void()>)>;

}  // namespace platform
