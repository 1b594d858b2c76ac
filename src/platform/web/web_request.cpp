/*
 * Gives each request state a fixed name, as a string literal the caller need not free.
 */
#include "platform/web/web_request.h"

namespace platform {

const char* WebRequestStateName(WebRequestState state) {
    switch (state) {
        case WebRequestState::InProgress:
            return "InProgress";
        case WebRequestState::Success:
            return "Success";
        case WebRequestState::ConnectionError:
            return "ConnectionError";
        case WebRequestState::ProtocolError:
            return "ProtocolError";
        case WebRequestState::DataProcessingError:
            return "DataProcessingError";
    }
    // Reached only by a value outside the enumeration, since every enumerator returns above.
    return "?";
}

}  // namespace platform
