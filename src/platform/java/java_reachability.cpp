/*
 * Asks Java for the network state on each call, with nothing cached, and maps the answering word
 * to a reachability value.
 */
#include "platform/java/java_reachability.h"

#include <exception>
#include <string>

#include "engine/log.h"
#include "platform/java/java_app_calls.h"

namespace platform {

NetworkReachability JavaReachability::Current() const {
    std::string state;
    try {
        state = calls_.CallWithActivity("com.addoninstaller.NetworkState", "of");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Cannot read the network state: ") + e.what());
        return NetworkReachability::NotReachable;
    }
    if (state == "local") return NetworkReachability::ViaLocalNetwork;
    if (state == "carrier") return NetworkReachability::ViaCarrier;
    // "none" is an expected answer and is not logged. Other words, such as "null" for a null
    // result, are logged and also read as not reachable.
    if (state != "none") engine::Log::Error("Unknown network state '" + state + "'");
    return NetworkReachability::NotReachable;
}

}  // namespace platform
