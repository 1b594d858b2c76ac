// An --ad-scenario file, read as the start reads it: parsed on its own, then laid over the
// shipped behaviour and parsed again. Bad data is a TemplateError naming the file.
#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/file_read.h"
#include "engine/json_read.h"
#include "fuzz/fuzz_support.h"
#include "platform/ads/ad_scenario.h"

namespace {
constexpr engine::JsonReadOptions kAdDataOptions{.allowComments = true};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const nlohmann::json defaults =
        engine::ReadJsonText(engine::ReadRegularFile(fuzz::AssetCopy() + "/ads/behaviour.json",
                                                     engine::kMaxAdDataFileBytes),
                             kAdDataOptions);
    nlohmann::json over;
    try {
        over = engine::ReadJsonText(fuzz::Text(data, size), kAdDataOptions);
    } catch (const engine::JsonReadError&) {
        return 0;
    }
    try {
        (void)platform::AdScenario::Parse(over, "scenario.json");
        nlohmann::json merged = defaults;
        merged.merge_patch(over);
        const auto scenario = platform::AdScenario::Parse(merged, "scenario.json");
        // Every unit hands out its outcomes; the last one repeats.
        for (const auto* network : {&scenario.primary, &scenario.secondary}) {
            platform::AdOutcomeSequence sequence(*network);
            for (const auto& [unit, behaviour] : network->units) {
                for (std::size_t i = 0; i <= behaviour.outcomes.size(); ++i)
                    (void)sequence.Next(unit);
            }
            (void)sequence.Next("unknown");
        }
    } catch (const engine::TemplateError&) {
    }
    return 0;
}
