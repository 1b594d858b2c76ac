/*
 * Gives bridges that do not override Text a version that throws.
 */
#include "platform/java/java_bridge.h"

namespace platform {

std::string JavaBridge::Text(JavaObjectHandle) {
    throw engine::NotSupportedError("Java is not available on this platform (text of an object)");
}

}  // namespace platform
