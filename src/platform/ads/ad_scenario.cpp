/*
 * Turns ad test data into typed behaviour and then plays it back. Load reads JSON, and Parse walks
 * it through helpers that pass along a growing pointer such as "/primary/units/banner/latencyMs",
 * so Fail can name the exact field. A field that is absent keeps the default of its struct, while
 * an unknown or ill-typed one throws. AdOutcomeSequence then reads the parsed behaviour by
 * reference and keeps only a position per unit, so the behaviour has to outlive it and stay
 * unchanged.
 */
#include "platform/ads/ad_scenario.h"

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/file_read.h"
#include "platform/ads/ad_data_file.h"

namespace platform {

namespace {

using nlohmann::json;

// Never returns, which lets callers use a value straight after their check without an else branch.
// The parts are shortened one by one, so a long pointer or problem text cannot push out the
// others.
[[noreturn]] void Fail(const std::string& file, const std::string& pointer,
                       const std::string& problem) {
    throw engine::TemplateError(engine::Shortened(file) + ": " + engine::Shortened(pointer) + ": " +
                                engine::Shortened(problem));
}

// Besides catching misspelt names, this proves that the value is an object. Callers rely on that
// when they index it afterwards, so call it before any contains or [] on the same value.
void OnlyKeys(const json& j, const std::string& file, const std::string& at,
              std::initializer_list<const char*> keys) {
    // The document root is passed as an empty pointer so that its children come out as "/primary"
    // and not "//primary"; only the message for the root itself needs the "/".
    if (!j.is_object()) Fail(file, at.empty() ? "/" : at, "expected an object");
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) Fail(file, at + "/" + key, "unknown field");
    }
}

std::int32_t Milliseconds(const json& j, const std::string& file, const std::string& at) {
    // A number written as 300.0 is a float to the library and is refused, even though it is whole.
    // The range is checked on 64 bits first, so the narrowing to 32 bits below cannot cut off a
    // large value.
    if (!j.is_number_integer() || j.get<std::int64_t>() < 0 || j.get<std::int64_t>() > 600000) {
        Fail(file, at, "expected whole milliseconds from 0 to 600000");
    }
    return j.get<std::int32_t>();
}

std::string Text(const json& j, const std::string& file, const std::string& at) {
    if (!j.is_string()) Fail(file, at, "expected a text");
    return j.get<std::string>();
}

// Accepts two shapes: a plain word for the outcomes that carry no data, or an object with a
// numeric "error" and an optional "message". Anything else that is not a string ends in OnlyKeys
// as "expected an object".
AdOutcome ParseOutcome(const json& j, const std::string& file, const std::string& at) {
    AdOutcome o;
    if (j.is_string()) {
        const auto s = j.get<std::string>();
        if (s == "fill") {
            o.kind = AdOutcome::Kind::Fill;
        } else if (s == "noFill") {
            o.kind = AdOutcome::Kind::NoFill;
        } else if (s == "never") {
            o.kind = AdOutcome::Kind::Never;
        } else if (s == "displayFails") {
            o.kind = AdOutcome::Kind::DisplayFails;
        } else {
            Fail(file, at,
                 "unknown outcome \"" + s + "\" (fill, noFill, never, displayFails or an error)");
        }
        return o;
    }
    OnlyKeys(j, file, at, {"error", "message"});
    // The contains test has to come first, because [] on a const json object with a missing key is
    // undefined behaviour.
    if (!j.contains("error") || !j["error"].is_number_integer()) {
        Fail(file, at + "/error", "expected the error's numeric code");
    }
    o.kind = AdOutcome::Kind::Error;
    o.code = j["error"].get<std::int32_t>();
    o.message = j.contains("message") ? Text(j["message"], file, at + "/message") : "Error";
    return o;
}

// The base comes in by value and only the named fields are overwritten. With a base of 300 ms and
// one fill, {"latencyMs": 50} gives 50 ms and still one fill.
AdUnitBehaviour ParseUnit(const json& j, const std::string& file, const std::string& at,
                          AdUnitBehaviour base) {
    OnlyKeys(j, file, at, {"latencyMs", "outcomes"});
    if (j.contains("latencyMs"))
        base.latencyMs = Milliseconds(j["latencyMs"], file, at + "/latencyMs");
    if (j.contains("outcomes")) {
        const auto& list = j["outcomes"];
        // An empty list is refused because AdOutcomeSequence::Next computes size() - 1 and needs
        // at least one outcome.
        if (!list.is_array() || list.empty())
            Fail(file, at + "/outcomes", "expected a non-empty list");
        // A named list replaces the inherited one as a whole; without the clear, the new outcomes
        // would queue up behind those of the base.
        base.outcomes.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            base.outcomes.push_back(
                ParseOutcome(list[i], file, at + "/outcomes/" + std::to_string(i)));
        }
    }
    return base;
}

AdNetworkBehaviour ParseNetwork(const json& j, const std::string& file, const std::string& at,
                                const std::set<std::string>& unitNames) {
    AdNetworkBehaviour n;
    OnlyKeys(j, file, at, {"start", "default", "units"});
    if (j.contains("start")) {
        const auto& s = j["start"];
        const std::string sp = at + "/start";
        OnlyKeys(s, file, sp, {"outcome", "latencyMs", "error", "message"});
        if (s.contains("outcome")) {
            const auto v = Text(s["outcome"], file, sp + "/outcome");
            if (v == "complete") {
                n.start.kind = AdStartBehaviour::Kind::Complete;
            } else if (v == "fail") {
                n.start.kind = AdStartBehaviour::Kind::Fail;
            } else if (v == "never") {
                n.start.kind = AdStartBehaviour::Kind::Never;
            } else {
                Fail(file, sp + "/outcome", "expected complete, fail or never");
            }
        }
        if (s.contains("latencyMs"))
            n.start.latencyMs = Milliseconds(s["latencyMs"], file, sp + "/latencyMs");
        if (s.contains("error")) n.start.error = Text(s["error"], file, sp + "/error");
        if (s.contains("message")) n.start.message = Text(s["message"], file, sp + "/message");
    }
    // Has to be parsed before the units, since each listed unit starts as a copy of these
    // defaults. The order of the two keys in the file does not matter.
    if (j.contains("default")) n.defaults = ParseUnit(j["default"], file, at + "/default", {});
    if (j.contains("units")) {
        const auto& units = j["units"];
        if (!units.is_object()) Fail(file, at + "/units", "expected an object");
        for (const auto& [name, unit] : units.items()) {
            // The network's own set of names decides here, so "appOpen" is accepted under primary
            // but refused under secondary.
            if (!unitNames.count(name)) Fail(file, at + "/units/" + name, "unknown unit");
            n.units[name] = ParseUnit(unit, file, at + "/units/" + name, n.defaults);
        }
    }
    return n;
}

}  // namespace

// A unit that the data does not list answers with the network's defaults. The reference points
// into this object and is valid only as long as it is.
const AdUnitBehaviour& AdNetworkBehaviour::Unit(const std::string& name) const {
    auto it = units.find(name);
    return it == units.end() ? defaults : it->second;
}

AdScenario AdScenario::Parse(const json& j, const std::string& file) {
    AdScenario s;
    OnlyKeys(j, file, "", {"primary", "secondary", "consent"});
    if (j.contains("primary")) {
        s.primary = ParseNetwork(j["primary"], file, "/primary",
                                 {"interstitial", "rewarded", "appOpen", "banner", "native"});
    }
    if (j.contains("secondary")) {
        s.secondary = ParseNetwork(j["secondary"], file, "/secondary",
                                   {"interstitial", "rewarded", "banner"});
    }
    if (j.contains("consent")) {
        const auto& c = j["consent"];
        OnlyKeys(c, file, "/consent", {"outcome", "message", "latencyMs"});
        if (c.contains("outcome")) {
            const auto v = Text(c["outcome"], file, "/consent/outcome");
            using O = ConsentBehaviour::Outcome;
            const std::map<std::string, O> names = {{"region", O::Region},
                                                    {"notRequired", O::NotRequired},
                                                    {"required", O::Required},
                                                    {"refreshError", O::RefreshError},
                                                    {"formError", O::FormError}};
            // Looked up with find so that an unknown word is reported instead of being added or
            // mapped to a default.
            auto it = names.find(v);
            if (it == names.end()) {
                Fail(file, "/consent/outcome",
                     "expected region, notRequired, required, refreshError or formError");
            }
            s.consent.outcome = it->second;
        }
        if (c.contains("message")) s.consent.message = Text(c["message"], file, "/consent/message");
        if (c.contains("latencyMs")) {
            s.consent.latencyMs = Milliseconds(c["latencyMs"], file, "/consent/latencyMs");
        }
    }
    return s;
}

// The files are merged as JSON and parsed again, instead of merging parsed structs, because a
// struct no longer tells a field that was named from one that was defaulted. It also lets a
// scenario's new "default" reach units that the shipped file lists without that field.
AdScenario AdScenario::Load(const std::string& defaultsPath, const std::string& defaultsName,
                            const std::string& scenarioPath) {
    json merged = ReadAdDataJson(defaultsPath, defaultsName, engine::kMaxAdDataFileBytes);
    // The result is dropped; this call only makes errors in the defaults carry the defaults' name,
    // before the scenario is mixed in.
    Parse(merged, defaultsName);
    if (!scenarioPath.empty()) {
        const json over = ReadAdDataJson(scenarioPath, scenarioPath, engine::kMaxScenarioFileBytes);
        Parse(over, scenarioPath);  // its own errors name its own file
        // Objects merge key by key, while arrays are replaced whole: shipped outcomes of fill,
        // fill under a scenario's noFill become just noFill. A merge patch would treat null as
        // "remove this key", but the Parse above has already refused nulls.
        merged.merge_patch(over);
        return Parse(merged, scenarioPath);
    }
    return Parse(merged, defaultsName);
}

// Checks every picture while loading, so a missing file stops the start with its pointer and does
// not surface when an ad is shown. The list must hold at least one creative.
AdInventory AdInventory::Load(const std::string& assetsRoot, const std::string& file) {
    namespace fs = std::filesystem;
    const json j =
        ReadAdDataJson((fs::path(assetsRoot) / file).string(), file, engine::kMaxAdDataFileBytes);
    OnlyKeys(j, file, "", {"fullScreen", "bannerPicture"});
    AdInventory inv;
    auto picture = [&](const json& p, const std::string& at) {
        auto path = Text(p, file, at);
        if (!IsAdPicture(assetsRoot, path)) Fail(file, at, "no file " + path);
        return path;
    };
    if (!j.contains("fullScreen") || !j["fullScreen"].is_array() || j["fullScreen"].empty()) {
        Fail(file, "/fullScreen", "expected a non-empty list of creatives");
    }
    for (std::size_t i = 0; i < j["fullScreen"].size(); ++i) {
        const std::string at = "/fullScreen/" + std::to_string(i);
        OnlyKeys(j["fullScreen"][i], file, at, {"picture"});
        if (!j["fullScreen"][i].contains("picture")) Fail(file, at + "/picture", "missing");
        inv.fullScreen.push_back({picture(j["fullScreen"][i]["picture"], at + "/picture")});
    }
    if (!j.contains("bannerPicture")) Fail(file, "/bannerPicture", "missing");
    inv.bannerPicture = picture(j["bannerPicture"], "/bannerPicture");
    return inv;
}

// The outcome is returned as a copy. The lock guards only the positions, because the behaviour is
// read and never written here.
AdOutcome AdOutcomeSequence::Next(const std::string& unit) {
    const auto& outcomes = behaviour_.Unit(unit).outcomes;
    std::lock_guard lock(mutex_);
    // A unit asked for the first time gets a new entry at 0, so each unit walks its own list,
    // including those that share the network's defaults.
    std::size_t& i = next_[unit];
    // With two outcomes, the position runs 0, 1, 2 and then stays at 2; the min turns that 2 into
    // index 1, so the second outcome repeats. Stopping the count at size() also keeps it from ever
    // overflowing.
    const AdOutcome& o = outcomes[std::min(i, outcomes.size() - 1)];
    if (i < outcomes.size()) ++i;
    return o;
}

std::int32_t AdOutcomeSequence::LatencyMs(const std::string& unit) const {
    return behaviour_.Unit(unit).latencyMs;
}

}  // namespace platform
