/*
 * Looks a key up in the string table, logs the text, then shows it if a toast is found; without a
 * container or localization the key itself is the text.
 */
#include "platform/toast_notice.h"

#include "engine/container.h"
#include "engine/log.h"
#include "engine/ui/toast.h"

namespace platform {

void ToastNotice::Show(const std::string& key, const LocalizationArguments& arguments) const {
    auto* localization = container_ ? container_->TryResolve<Localization>() : nullptr;
    const std::string text = localization ? localization->Get(kTable, key, arguments) : key;
    engine::Log::Info("Toast: " + text);
    if (auto* toast = container_ ? container_->TryResolve<engine::Toast>() : nullptr) {
        toast->Show(text);
    }
}

}  // namespace platform
