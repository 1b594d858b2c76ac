/*
 * Names the three store fields for the engine's type description and refuses settings that could
 * not form a link. OnLoaded tests the fields in turn and throws at the first bad one, so one load
 * reports at most one problem.
 */
#include "settings/store_settings.h"

#include <cctype>

#include "engine/errors.h"
#include "engine/type_registry.h"

namespace app {

void StoreSettings::Describe(engine::TypeDescription<StoreSettings>& d) {
    d.Field("StoreHost", &StoreSettings::StoreHost)
        .Field("ApplicationIdentifier", &StoreSettings::ApplicationIdentifier)
        .Field("DeveloperAccountId", &StoreSettings::DeveloperAccountId);
}

namespace {

// A scheme, port or path fails here, because ':' and '/' are outside the accepted characters.
bool IsBareHost(const std::string& host) {
    if (host.empty()) return false;
    // Taken as unsigned because std::isalnum is undefined for negative values, which a plain char
    // can give for bytes above 127.
    for (unsigned char c : host) {
        if (!std::isalnum(c) && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace

void StoreSettings::OnLoaded() {
    if (!IsBareHost(StoreHost)) {
        throw engine::ArgumentError("StoreHost must be a host name such as store.example.com");
    }
    if (ApplicationIdentifier.empty())
        throw engine::ArgumentError("ApplicationIdentifier is empty");
    if (DeveloperAccountId.empty()) throw engine::ArgumentError("DeveloperAccountId is empty");
}

}  // namespace app
