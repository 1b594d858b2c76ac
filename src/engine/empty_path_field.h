#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/type_registry.h"

namespace engine {

// For TypeDescription::Custom: a reference field where an empty path means "none", for
// optional parts a template may leave out by writing "" (elsewhere "" is refused):
//
//   d.Custom("fileLocation", EmptyPathMeansNone(&Page::_fileLocation));
template <class T, class M>
auto EmptyPathMeansNone(M T::*member) {
    return [member](const nlohmann::json& value, ParseContext& context) -> FieldApply {
        if (value.is_string() && value.get_ref<const std::string&>().empty()) {
            return [member](void* target, const ApplyContext&) {
                static_cast<T*>(target)->*member = M();
            };
        }
        detail::Setter<M> set = detail::CompileValue<M>(value, context);
        return [member, set = std::move(set)](void* target, const ApplyContext& a) {
            set(static_cast<T*>(target)->*member, a);
        };
    };
}

}  // namespace engine
