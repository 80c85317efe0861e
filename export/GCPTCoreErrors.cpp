/*
 * Turns exceptions into text a user can read and shows error messages. Every function here catches
 * its own failures, so callers in the export and dialog layers never see a throw.
 */
#include "GCPTCoreErrors.h"

#include "foundation/GException.h"
#include "foundation/GLngString.h"
#include "foundation/GLog.h"
#include "foundation/GStringPool.h"
#include "foundation/GUserMessage.h"
#include "plugin/GIDCSPMessageKeys.h"

namespace GCPTCoreErrors {

GString CauseOf(const std::exception& error) noexcept {
    try {
        // A foundation exception gives its own text; any other exception gives what(), read as
        // UTF-8.
        if (const auto* own = dynamic_cast<const GException*>(&error)) return own->GetText();
        return GString::FromUtf8(error.what());
    } catch (...) {
        return GString();
    }
}

GString WithCause(const GString& stepText, const GString& cause) noexcept {
    try {
        if (stepText.IsEmpty()) return cause;
        // For example, step "Copy" and cause "disk full" give "Copy", a newline, then "disk full".
        return cause.IsEmpty() ? stepText : stepText + GString(u"\n") + cause;
    } catch (...) {
        return GString();
    }
}

GString PluginError(const GString& cause) noexcept {
    try {
        return GLngString(GIDCSPMessageKeys::kPluginError).AddString(cause).GetReadableString();
    } catch (...) {
        // If the localized text can't be made, the bare cause is returned instead.
        return cause;
    }
}

void ShowError(const GString& text) noexcept {
    try {
        // Without a user-message instance, nothing is shown and nothing is logged.
        if (GUserMessage* messages = GUserMessage::GetInstance())
            messages->ShowErrorMessage(GStringPool::GetString(GIDCSPMessageKeys::kExportToConnectorError), text);
    } catch (const std::exception& e) {
        // No message box could be shown: the log is all that is left, and the host goes on.
        GLog(GLogLevel::kError, "GCPTCoreErrors::ShowError", GDescribe(e));
    } catch (...) {
        GLog(GLogLevel::kError, "GCPTCoreErrors::ShowError", "an exception of no known kind");
    }
}

}  // namespace GCPTCoreErrors
