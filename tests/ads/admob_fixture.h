#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ads/admob/admob_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "support/fakes/fake_primary_ad_sdk.h"

namespace app::testing {

using platform::FullScreenAdKind;

// A headless engine on a manual clock and an AdMob controller over the fake SDK.
class AdmobTest : public ::testing::Test {
  protected:
    AdmobTest() {
        parameters->Keys = {"banner-id", "inter-id", "reward-id", "native-id", "open-id"};
    }
    void TearDown() override {
        eng.Shutdown();
        admob.reset();
    }

    AdmobController& Create(bool isTest = false) {
        admob = std::make_unique<AdmobController>(parameters, isTest, sdk);
        return *admob;
    }
    // Created, started and the first loads made.
    AdmobController& Started(bool isTest = false) {
        auto& c = Create(isTest);
        c.Initialize();
        fakes::OnWorkerThread([&] { sdk.CompleteInitialization(); });
        Frame();
        return c;
    }

    void Frame(double seconds = 1.0 / 60) {
        clock.Advance(seconds);
        eng.RunFrame();
    }
    // Frames of `dt` until `done` holds; the real seconds it took, or nullopt after `limit`.
    std::optional<double> SecondsUntil(const std::function<bool()>& done, double limit = 30,
                                       double dt = 0.05) {
        const double start = eng.RealSinceStart();
        while (eng.RealSinceStart() - start < limit) {
            Frame(dt);
            if (done()) return eng.RealSinceStart() - start;
        }
        return std::nullopt;
    }

    engine::ManualClock clock;
    engine::Engine eng{clock};
    engine::ScopedLogSink log;
    fakes::FakePrimaryAdSdk sdk{eng.Dispatcher()};
    std::shared_ptr<AdmobParameters> parameters = std::make_shared<AdmobParameters>();
    std::unique_ptr<AdmobController> admob;
};

// Records each report.
struct Results {
    std::vector<AdsResult> got;
    AdsResultCallback Callback() {
        return [this](AdsResult r) { got.push_back(r); };
    }
};

}  // namespace app::testing
