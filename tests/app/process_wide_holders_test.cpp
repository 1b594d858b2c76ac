// The process-wide holders are filled from a container and emptied in one place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "catalogue/addon_opener.h"
#include "engine/errors.h"
#include "engine/ui/canvas_group.h"
#include "process_wide_holders.h"
#include "settings/app_review.h"
#include "support/engine_fixture.h"

namespace app {
namespace {

constexpr const char* kPath = "/data/addons/pack.zip";

// Adds no ad source, so a controller can be built on it and only the number of times it was made
// matters.
class SilentNetworks : public IAdNetworksStartup {
  public:
    void Start(AdsController&, const GeneralAdSettings&) override {}
    void FillWaterfalls(AdWaterfalls&) override {}
};

class ProcessWideHoldersTest : public engine::testing::EngineTest {
  protected:
    ProcessWideHoldersTest() {
        fileSystem.AddFile(kPath, "add-on");
        javaBridge.SetNotSupported(true);  // as on the desktop: the desktop opener takes over
    }

    // A network side that counts the controllers that asked for it.
    std::shared_ptr<AdsController::NetworksFactory> CountingNetworks() {
        // The factory captures the fixture to count, so it may run only while the test object
        // lives.
        return std::make_shared<AdsController::NetworksFactory>([this] {
            ++networksMade;
            return std::make_unique<SilentNetworks>();
        });
    }
    // No frame is stepped here, so networksMade shows what the controller asked for while it was
    // being added.
    void CreateController() {
        auto& overlay = eng.GetScene().CreateObject("Overlay").AddComponent<engine::CanvasGroup>();
        eng.GetScene().CreateObject("Ads").AddComponent<AdsController>(
            std::make_shared<GeneralAdSettings>(), engine::Ref<engine::CanvasGroup>(overlay));
    }

    int networksMade = 0;
};

TEST_F(ProcessWideHoldersTest, TheHarnessWiresTheOpenerWithItsContainersServices) {
    EXPECT_EQ(AddonOpener::OpenAddon(kPath), AddonOpenResult::NotSuported)
        << "the fake file system and bridge";
    // With the bridge unsupported the direct call above gives NotSuported, while this one falls
    // through to the desktop opener and needs one frame to finish.
    auto opening = AddonOpener::OpenAddonAsync(kPath);
    Step();
    ASSERT_TRUE(opening.IsDone());
    EXPECT_EQ(opening.Result(), AddonOpenResult::Success);
    EXPECT_EQ(contentOpener.Opened(), std::vector<std::string>{kPath}) << "the fake desktop opener";
}

TEST_F(ProcessWideHoldersTest, WiringAgainTakesWhatTheContainerHasNow) {
    container.Bind(CountingNetworks());
    // Binding alone does not reach the holders; they take the new factory only when wired again.
    WireProcessWideHolders(container);
    CreateController();
    EXPECT_EQ(networksMade, 1);
}

TEST_F(ProcessWideHoldersTest, AServiceTheContainerLacksLeavesItsHolderEmpty) {
    engine::Container bare;
    bare.Bind(CountingNetworks());
    // The fixture's wiring had already filled the opener. Wiring from a container without its
    // services must clear it, not keep the old ones, so the call throws instead of returning a
    // result.
    WireProcessWideHolders(bare);
    EXPECT_THROW(AddonOpener::OpenAddon(kPath), engine::NullReferenceError);
    CreateController();
    EXPECT_EQ(networksMade, 1) << "the one service it has is wired";
}

TEST_F(ProcessWideHoldersTest, ResetEmptiesEveryHolder) {
    auto settings = std::make_shared<StoreSettings>();
    settings->StoreHost = "store.example.com";
    // Configured separately from the container, so the reset has to cover this state as well as
    // what the wiring filled.
    AppReview::Configure(links, settings);
    container.Bind(CountingNetworks());
    WireProcessWideHolders(container);

    ResetProcessWideHolders();
    EXPECT_THROW(AddonOpener::OpenAddon(kPath), engine::NullReferenceError);
    EXPECT_THROW(AppReview::AppBundleUrl(), engine::NullReferenceError);
    EXPECT_THROW(AppReview::RateByLink(), engine::NullReferenceError);
    // A controller can still be created after the reset; it just finds no factory, so the count
    // stays at 0.
    CreateController();
    EXPECT_EQ(networksMade, 0);
}

}  // namespace
}  // namespace app
