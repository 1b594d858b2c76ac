/*
 * Decides whether a consent form is due, shows it through the display and keeps the answer in a
 * small JSON file. The scenario's outcome picks between success, an error and the region rule.
 * Each public request ends in Answer, which runs the caller's callback on the worker after the
 * scenario's latency; an empty error means success. The mutex covers reading and writing the
 * choice file.
 */
#include "platform/ads/desktop_consent_information.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/file_read.h"
#include "engine/json_read.h"
#include "engine/log.h"

namespace platform {

DesktopConsentInformation::DesktopConsentInformation(DesktopAdContext& context, std::string region,
                                                     std::string choiceFile)
    : context_(context), region_(std::move(region)), choiceFile_(std::move(choiceFile)) {}

DesktopConsentInformation::~DesktopConsentInformation() = default;

bool DesktopConsentInformation::FormRequired() const {
    using O = ConsentBehaviour::Outcome;
    switch (context_.scenario->consent.outcome) {
        case O::NotRequired:
            return false;
        // A scripted form error still counts as a required form, so the failure concerns a form
        // that was due.
        case O::Required:
        case O::FormError:
            return true;
        // These outcomes leave the decision to the region: "eea" gives true, any other string
        // false.
        case O::Region:
        case O::RefreshError:
            break;
    }
    return region_ == "eea";
}

std::string DesktopConsentInformation::StoredChoice() const {
    std::lock_guard lock(mutex_);
    // This wording serves the cases with no reason of their own: text that does not parse, a root
    // that is not an object, or an unknown value such as {"choice":"maybe"}.
    std::string problem = "is unreadable";
    try {
        const auto j = engine::ReadJsonText(
            engine::ReadRegularFile(choiceFile_, engine::kMaxConsentFileBytes));
        const auto choice = j.is_object() ? j.value("choice", "") : std::string();
        if (choice == "consent" || choice == "refuse") return choice;
    } catch (const engine::FileReadError& e) {
        // A missing file is the normal state before the first choice, so it is not logged.
        if (e.GetReason() == engine::FileReadError::Reason::Missing) return {};
        problem = e.Problem();
    } catch (const std::exception&) {
        // An unreadable choice counts as none: the form is asked again.
    }
    engine::Log::Error("consent choice file " + choiceFile_ + " " + problem + "; asking again");
    return {};
}

void DesktopConsentInformation::StoreChoice(bool consented) {
    std::lock_guard lock(mutex_);
    namespace fs = std::filesystem;
    // The choice is written beside the real file and renamed over it, so a write that fails here
    // leaves the earlier choice in place. The inner block closes the stream before the rename.
    const std::string temp = choiceFile_ + ".temp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << nlohmann::json{{"choice", consented ? "consent" : "refuse"}}.dump() << "\n";
        if (!out) {
            engine::Log::Error("cannot write the consent choice to " + temp);
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, choiceFile_, ec);
    if (ec) engine::Log::Error("cannot keep the consent choice: " + ec.message());
}

void DesktopConsentInformation::Answer(ConsentCallback callback, std::optional<FormError> error) {
    worker_.Post(
        [callback = std::move(callback), error = std::move(error)] {
            if (callback) callback(error);
        },
        context_.scenario->consent.latencyMs);
}

void DesktopConsentInformation::Update(const ConsentRequestParameters&, ConsentCallback onUpdated) {
    std::optional<FormError> error;
    // Only this outcome fails the update. The codes tell the failures apart: 1 for the update, 2
    // for the scripted form error, 3 for a missing display.
    if (context_.scenario->consent.outcome == ConsentBehaviour::Outcome::RefreshError) {
        error = FormError{1, context_.scenario->consent.message};
    }
    Answer(std::move(onUpdated), std::move(error));
}

void DesktopConsentInformation::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    // Tested before the stored choice, so the scripted error is reported even when the user has
    // already chosen.
    if (context_.scenario->consent.outcome == ConsentBehaviour::Outcome::FormError) {
        Answer(std::move(onDismissed), FormError{2, context_.scenario->consent.message});
        return;
    }
    if (!FormRequired() || !StoredChoice().empty()) {
        Answer(std::move(onDismissed), std::nullopt);
        return;
    }
    ShowForm(std::move(onDismissed));
}

void DesktopConsentInformation::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    // Skips the requirement and stored-choice checks, so a user can change an earlier choice; the
    // new one replaces it.
    ShowForm(std::move(onDismissed));
}

void DesktopConsentInformation::ShowForm(ConsentCallback onDismissed) {
    if (!context_.display) {
        Answer(std::move(onDismissed), FormError{3, "No screen to show the consent form on"});
        return;
    }
    context_.postToMain([this, onDismissed = std::move(onDismissed)]() mutable {
        context_.display->ShowConsentForm([this, onDismissed = std::move(onDismissed)](
                                              bool consented) mutable {
            // Stored before the callback is posted, so a caller that reads the choice in its
            // callback finds the result of this form.
            StoreChoice(consented);
            engine::Log::Info(std::string("consent choice: ") + (consented ? "consent" : "refuse"));
            Answer(std::move(onDismissed), std::nullopt);
        });
    });
}

}  // namespace platform
