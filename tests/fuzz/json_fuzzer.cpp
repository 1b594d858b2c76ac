// engine::ReadJsonText, the one JSON reader under every authored, ad and settings file.
// The first byte picks the options; a document it accepts must read back the same from its
// own dump.
#include <nlohmann/json.hpp>

#include "engine/json_read.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const engine::JsonReadOptions options{.allowComments = (data[0] & 1) != 0,
                                          .refuseDuplicateKeys = (data[0] & 2) != 0,
                                          .maxDepth = (data[0] & 4) ? 8 : engine::kMaxJsonDepth};
    const std::string text = fuzz::Text(data + 1, size - 1);
    nlohmann::json doc;
    try {
        doc = engine::ReadJsonText(text, options);
    } catch (const engine::JsonReadError&) {
        return 0;
    }
    const std::string dumped = doc.dump();
    nlohmann::json again;
    try {
        again = engine::ReadJsonText(dumped, options);
    } catch (const engine::JsonReadError& e) {
        fuzz::Finding(std::string("an accepted document does not read back: ") + e.what());
    }
    if (again != doc) fuzz::Finding("an accepted document reads back different: " + dumped);
    return 0;
}
