/*
 * Runs ConsentFormRequester against a fake consent SDK and checks that a request ends in one
 * callback, made by the next frame and not inside the request itself. The table drives one test
 * through a failed refresh, a form that is not required, an answered form and a failed form, with
 * the log lines and reports expected for each. Frames are stepped by hand on a manual clock, so a
 * test can look at the state between the request and the frame. A second test holds the form open
 * and watches whether the engine's loop may sleep before and after the answer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/admob/consent_form_requester.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_consent_information.h"

using namespace app;

namespace {

struct ConsentCase {
    const char* name;
    // Set, the refresh fails and formRequired no longer matters: the first row has it true and
    // still expects no form.
    std::optional<platform::FormError> updateError;
    bool formRequired;
    std::optional<platform::FormError> formError;
    // The expected results start here. The form error row expects 1 as well, so a form that ends
    // in an error still counts as shown.
    int formsShown;
    int errorLines;
    // The two failures go to different reports: a refresh error is expected as an unhandled
    // exception, a form error as an ordinary error. Each also writes one error line to the log.
    int unhandledReports;
    int errorReports;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// ConsentCase.
void PrintTo(const ConsentCase& c, std::ostream* os) {
    *os << c.name;
}

const ConsentCase kCases[] = {
    {"refresh error", platform::FormError{1, "Consent refresh failed"}, true, std::nullopt, 0, 1, 1,
     0},
    {"not required", std::nullopt, false, std::nullopt, 0, 0, 0, 0},
    {"required, answered", std::nullopt, true, std::nullopt, 1, 0, 0, 0},
    {"form error", std::nullopt, true, platform::FormError{2, "Form unavailable"}, 1, 1, 0, 1},
};

class ConsentFormRequesterTest : public ::testing::TestWithParam<ConsentCase> {
  protected:
    // Members are destroyed in reverse order, so the fakes go before the engine. Shutting down
    // here ends the engine's work while the objects the component was given still exist.
    void TearDown() override { eng.Shutdown(); }
    void Frame() {
        clock.Advance(1.0 / 60);
        eng.RunFrame();
    }

    // Must stay above eng, whose initializer uses it.
    engine::ManualClock clock;
    engine::Engine eng{clock};
    engine::ScopedLogSink log;
    fakes::FakeConsentInformation consent;
    fakes::FakeAnalytics analytics;
};

TEST_P(ConsentFormRequesterTest, EveryOutcomeEndsInOneCallbackAtTheNextFrame) {
    const auto& c = GetParam();
    consent.updateError = c.updateError;
    consent.formRequired = c.formRequired;
    consent.formError = c.formError;
    consent.onWorker = true;
    auto& requester =
        eng.GetScene().CreateObject("Ads").AddComponent<ConsentFormRequester>(&consent, &analytics);
    int calls = 0;
    requester.RequestConsent([&] {
        EXPECT_TRUE(eng.IsMainThread());
        ++calls;
    });
    EXPECT_EQ(calls, 0);  // never inside the request, even when the SDK answered at once
    EXPECT_FALSE(consent.lastUnderAgeTag);
    EXPECT_EQ(consent.formsShown, c.formsShown);
    // A failed refresh must stop before the form is asked for. Otherwise there is one request even
    // when no form is needed: the "not required" row expects 1 request and 0 forms shown.
    EXPECT_EQ(consent.formRequests, c.updateError ? 0 : 1);
    Frame();
    EXPECT_EQ(calls, 1);
    // Three more frames show that the callback is dropped after its call and not repeated.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(static_cast<int>(log->Messages(engine::LogLevel::Error).size()), c.errorLines);
    EXPECT_EQ(static_cast<int>(analytics.UnhandledExceptions().size()), c.unhandledReports);
    // An assertion rather than an expectation, because the first entry is read below when a report
    // is expected.
    ASSERT_EQ(static_cast<int>(analytics.Errors().size()), c.errorReports);
    if (c.updateError) {
        EXPECT_EQ(analytics.UnhandledExceptions()[0].message, c.updateError->message);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.updateError->message));
    }
    if (c.errorReports) {
        EXPECT_EQ(analytics.Errors()[0].message, c.formError->message);
        EXPECT_FALSE(analytics.Errors()[0].stackTrace.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ConsentFormRequesterTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (auto& ch : n) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // "required, answered" becomes "required__answered". The cast
                                 // keeps isalnum defined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

// Shares the fixture but is not parameterised, so GetParam must not be called here.
TEST_F(ConsentFormRequesterTest, CallbackWaitsWhileTheFormIsOpen) {
    consent.formRequired = true;
    consent.holdForm = true;
    auto& requester =
        eng.GetScene().CreateObject("Ads").AddComponent<ConsentFormRequester>(&consent, &analytics);
    int calls = 0;
    requester.RequestConsent([&] { ++calls; });
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(calls, 0);
    // Nothing to do while the user decides: the loop may sleep.
    EXPECT_TRUE(requester.IsIdle());
    EXPECT_EQ(eng.SecondsUntilNextFrame(), engine::Engine::kNever);
    // Switched on only now, so that it affects the dismissal and not the request above.
    consent.onWorker = true;
    consent.DismissForm();
    EXPECT_TRUE(requester.NeedInvokeCallback());
    // The answer from the SDK's thread wakes the loop through the dispatcher.
    EXPECT_FALSE(requester.IsIdle());
    EXPECT_GT(eng.Dispatcher().PendingCount(), 0u);
    EXPECT_EQ(eng.SecondsUntilNextFrame(), 0.0);
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(requester.NeedInvokeCallback());
    EXPECT_TRUE(requester.IsIdle());
    EXPECT_EQ(eng.SecondsUntilNextFrame(), engine::Engine::kNever);
}

}  // namespace
