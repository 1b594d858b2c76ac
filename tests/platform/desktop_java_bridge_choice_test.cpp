// Without --java-classpath the desktop keeps the not-supported bridge and never maps libjvm.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "catalogue/addon_opener.h"
#include "engine/errors.h"
#include "platform/desktop/desktop.h"
#include "platform_test_util.h"

namespace {

using platform_test::TempDir;

std::string Maps() {
    std::ifstream in("/proc/self/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopJavaBridgeChoice, WithoutAClasspathTheBridgeIsNotSupportedAndNoVmLoads) {
    TempDir dir;
    std::ofstream(dir / "pack.zip") << "add-on";
    auto services = platform::CreateDesktopServices({dir.Path(), dir / "data", false});
    EXPECT_THROW(services.javaBridge->FindClass("com.addoninstaller.ContentOpener"),
                 engine::NotSupportedError);
    app::AddonOpener::Configure(services.fileSystem.get(), services.analytics.get(),
                                services.javaBridge.get());
    EXPECT_EQ(app::AddonOpener::OpenAddon(dir / "pack.zip"), app::AddonOpenResult::NotSuported);
    app::AddonOpener::Configure(nullptr, nullptr, nullptr);
    EXPECT_EQ(Maps().find("libjvm"), std::string::npos) << "the app's start loads no Java VM";
}

}  // namespace
