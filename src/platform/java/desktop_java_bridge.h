#pragma once

#include "platform/java/java_bridge.h"

namespace platform {

// There is no Java runtime on the desktop: every use throws engine::NotSupportedError.
class DesktopJavaBridge : public JavaBridge {
  public:
    JavaClassHandle FindClass(const std::string& className) override;
    JavaObjectHandle GetStaticObjectField(JavaClassHandle cls,
                                          const std::string& fieldName) override;
    JavaObjectHandle CallStatic(JavaClassHandle cls, const std::string& methodName,
                                const std::vector<JavaArgument>& arguments) override;
    void Release(JavaClassHandle cls) override;
    void Release(JavaObjectHandle object) override;
};

}  // namespace platform
