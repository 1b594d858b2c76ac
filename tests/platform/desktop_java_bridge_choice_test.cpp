// Without --java-classpath the desktop keeps the not-supported bridge and never maps libjvm.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "catalogue/addon_opener.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "platform/desktop/desktop.h"
#include "platform_test_util.h"
#include "process_wide_holders.h"

namespace {

using platform_test::TempDir;

std::string Maps() {
    // On Linux this lists the files mapped into the process at this moment, so a loaded shared
    // library shows up by its path.
    std::ifstream in("/proc/self/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopJavaBridgeChoice, WithoutAClasspathTheBridgeIsNotSupportedAndNoVmLoads) {
    TempDir dir;
    // The add-on really exists, so a missing file cannot be the reason for the result below.
    std::ofstream(dir / "pack.zip") << "add-on";
    auto services = platform::CreateDesktopServices({dir.Path(), dir / "data", false});
    EXPECT_THROW(services.javaBridge->FindClass("com.addoninstaller.ContentOpener"),
                 engine::NotSupportedError);
    engine::Container container;
    container.Bind<platform::FileSystem>(*services.fileSystem);
    container.Bind<platform::Analytics>(*services.analytics);
    container.Bind<platform::JavaBridge>(*services.javaBridge);
    // OpenAddon is called without an object, so the services have to be wired process-wide first.
    app::WireProcessWideHolders(container);
    EXPECT_EQ(app::AddonOpener::OpenAddon(dir / "pack.zip"), app::AddonOpenResult::NotSuported);
    // Checked last, after both the class lookup and the opening had their chance to load a VM.
    EXPECT_EQ(Maps().find("libjvm"), std::string::npos) << "the app's start loads no Java VM";
}

}  // namespace
