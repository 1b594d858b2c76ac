#include "catalogue/catalogue_keys.h"

#include <nlohmann/json.hpp>

#include "engine/type_registry.h"

namespace app {

namespace {

engine::FieldApply CompileKeys(const nlohmann::json& value, engine::ParseContext& context) {
    context.ExpectArray(value, "a list of public key lines");
    std::vector<platform::MinisignPublicKey> keys;
    for (std::size_t i = 0; i < value.size(); ++i) {
        engine::ParseContext::Scope scope(context, i);
        const std::string line = context.ParseString(value[i]);
        platform::MinisignPublicKey key;
        std::string problem;
        if (!platform::ParseMinisignPublicKey(line, key, problem)) context.Fail(problem);
        keys.push_back(key);
    }
    return [keys = std::move(keys)](void* target, const engine::ApplyContext&) {
        static_cast<CatalogueKeys*>(target)->Keys = keys;
    };
}

}  // namespace

void CatalogueKeys::Describe(engine::TypeDescription<CatalogueKeys>& d) {
    d.Custom("Keys", CompileKeys);
}

}  // namespace app
