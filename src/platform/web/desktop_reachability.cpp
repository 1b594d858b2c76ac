/*
 * Decides whether the machine has a network and of which kind, from its interface list alone; no
 * packet is sent. Current asks ListNetworkInterfaces for one merged record per interface and hands
 * the records to ClassifyInterfaces, unless the forced-offline flag answers first. The list is
 * read anew on each such call, so nothing is cached between calls.
 */
#include "platform/web/desktop_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <map>

namespace platform {

namespace {

// Matches only at the start of the name: "wwan0" is a carrier, "wlan0" is not.
bool IsCarrierName(const std::string& name) {
    for (const char* prefix : {"wwan", "wwp", "rmnet", "ppp", "ccmni", "usb", "wds"}) {
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace

NetworkReachability ClassifyInterfaces(const std::vector<NetworkInterface>& interfaces) {
    bool carrier = false;
    for (const auto& i : interfaces) {
        if (!i.up || i.loopback || !i.hasAddress) continue;
        // One usable interface of another kind settles the answer, so the order of the list does
        // not matter.
        if (!IsCarrierName(i.name)) return NetworkReachability::ViaLocalNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ViaCarrier : NetworkReachability::NotReachable;
}

std::vector<NetworkInterface> ListNetworkInterfaces() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    // getifaddrs lists an interface once per address; merge them by name.
    std::map<std::string, NetworkInterface> byName;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        auto& entry = byName[a->ifa_name];
        entry.name = a->ifa_name;
        // An interface with two addresses comes as two or more records; or-ing keeps what an
        // earlier one set.
        entry.up = entry.up || (a->ifa_flags & IFF_UP);
        entry.loopback = entry.loopback || (a->ifa_flags & IFF_LOOPBACK);
        if (a->ifa_addr &&
            (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6)) {
            entry.hasAddress = true;
        }
    }
    ::freeifaddrs(list);
    std::vector<NetworkInterface> out;
    for (auto& [name, entry] : byName) out.push_back(entry);
    return out;
}

NetworkReachability DesktopReachability::Current() const {
    if (forcedOffline_) return NetworkReachability::NotReachable;
    return ClassifyInterfaces(ListNetworkInterfaces());
}

}  // namespace platform
