#pragma once

#include <string>

#include "engine/errors.h"

namespace app {

// An injected collaborator; a component made without the container fails here, named,
// instead of dereferencing nothing.
template <class T>
T& Injected(T* collaborator, const char* component) {
    if (!collaborator) {
        throw engine::NullReferenceError(std::string(component) + " was created without injection");
    }
    return *collaborator;
}

}  // namespace app
