#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// One answer of a stand-in network to one load.
struct AdOutcome {
    enum class Kind { Fill, NoFill, Error, Never, DisplayFails };
    Kind kind = Kind::Fill;
    std::int32_t code = 0;  // Error only
    std::string message;    // Error only
};

// The answers one unit gives, in order; the last one repeats.
struct AdUnitBehaviour {
    std::int32_t latencyMs = 300;
    std::vector<AdOutcome> outcomes{AdOutcome{}};
};

struct AdStartBehaviour {
    enum class Kind { Complete, Fail, Never };
    Kind kind = Kind::Complete;
    std::int32_t latencyMs = 200;
    std::string error = "INTERNAL_ERROR";  // Fail only, the SDK's error kind
    std::string message;
};

struct AdNetworkBehaviour {
    AdStartBehaviour start;
    AdUnitBehaviour defaults;
    std::map<std::string, AdUnitBehaviour> units;
    const AdUnitBehaviour& Unit(const std::string& name) const;
};

struct ConsentBehaviour {
    // Region: a form is required where the region asks for one.
    enum class Outcome { Region, NotRequired, Required, RefreshError, FormError };
    Outcome outcome = Outcome::Region;
    std::string message = "Consent service unavailable";
    std::int32_t latencyMs = 150;
};

// What the stand-in networks answer: the shipped default behaviour, with a scenario file
// laid over it (a field the scenario names replaces the default's).
//
//   { "primary":   { "start": {"outcome": "complete"|"fail"|"never", "latencyMs": 200},
//                    "default": <unit>, "units": { "interstitial": <unit>, ... } },
//     "secondary": { ... the same, "start" may carry "error" and "message" ... },
//     "consent":   { "outcome": "region"|"notRequired"|"required"|"refreshError"|"formError",
//                    "message": "...", "latencyMs": 150 } }
//   <unit> = { "latencyMs": 300, "outcomes": ["fill", "noFill", "never", "displayFails",
//                                             {"error": 2, "message": "Network error."}] }
//
// Primary units: interstitial, rewarded, appOpen, banner, native; secondary units:
// interstitial, rewarded, banner.
struct AdScenario {
    AdNetworkBehaviour primary;
    AdNetworkBehaviour secondary;
    ConsentBehaviour consent;

    // TemplateError "<file>: <pointer>: <problem>" on bad data.
    static AdScenario Parse(const nlohmann::json& json, const std::string& file);
    // `defaultsPath` (shown as `defaultsName`), then `scenarioPath` over it when not empty.
    static AdScenario Load(const std::string& defaultsPath, const std::string& defaultsName,
                           const std::string& scenarioPath = {});
};

// A picture and the network it is shown for, from the test inventory.
struct AdCreative {
    std::string picture;  // asset path
};

struct AdInventory {
    std::vector<AdCreative> fullScreen;
    std::string bannerPicture;

    //   { "fullScreen": [ {"picture": "ads/creatives/x.png"}, ... ],
    //     "bannerPicture": "ads/creatives/y.png" }   pictures must exist under `assetsRoot`.
    static AdInventory Load(const std::string& assetsRoot, const std::string& file);
};

// Hands out each unit's outcomes in order, the last one repeating. Thread-safe.
class AdOutcomeSequence {
  public:
    explicit AdOutcomeSequence(const AdNetworkBehaviour& behaviour) : behaviour_(behaviour) {}
    AdOutcome Next(const std::string& unit);
    std::int32_t LatencyMs(const std::string& unit) const;

  private:
    const AdNetworkBehaviour& behaviour_;
    std::mutex mutex_;
    std::map<std::string, std::size_t> next_;
};

}  // namespace platform
