#pragma once

#include <exception>
#include <utility>

#include "foundation/GString.h"

// The one boundary between the core, which throws (the foundation's GException family and the
// standard library's exceptions), and the export and dialog layers, which answer true or false
// and show one message. Nothing here throws.
namespace GCPTCoreErrors {

// What an exception says, in words a user can read: the foundation's text (with the system's
// own text for a platform failure), or what() for any other exception.
GString CauseOf(const std::exception& error) noexcept;

// The step's text followed by the cause on a line of its own; either alone when the other is
// empty.
GString WithCause(const GString& stepText, const GString& cause) noexcept;

// Shows the text under "Export to Connector error" through the user-message service.
void ShowError(const GString& text) noexcept;

// "Plug-in Error: " with the cause, for a failure that belongs to no step of its own.
GString PluginError(const GString& cause) noexcept;

// The step's text (made by a callable, since making it reads the string pool) with the cause.
template <class StepText>
GString StepError(StepText&& stepText, const GString& cause) noexcept {
    try {
        return WithCause(stepText(), cause);
    } catch (...) {
        return cause;
    }
}

// Runs `call` (returning bool) and answers its result. When it throws: false, with `error`
// set to the step's text and the cause; `error` is left alone otherwise.
template <class StepText, class Call>
bool Guard(StepText&& stepText, GString& error, Call&& call) noexcept {
    GString cause;
    try {
        return std::forward<Call>(call)();
    } catch (const std::exception& e) {
        cause = CauseOf(e);
    } catch (...) {
    }
    error = StepError(stepText, cause);
    return false;
}

// As Guard, and a failure shows the step's text, with the cause when the call threw.
template <class StepText, class Call>
bool RunOrShow(StepText&& stepText, Call&& call) noexcept {
    GString error;
    if (Guard(stepText, error, std::forward<Call>(call))) return true;
    ShowError(error.IsEmpty() ? StepError(stepText, GString()) : error);
    return false;
}

// Runs `call`, which handles its own failures, and answers its result; when it throws, shows
// "Plug-in Error: " with the cause and answers false.
template <class Call>
bool ShowIfThrows(Call&& call) noexcept {
    GString cause;
    if (Guard([] { return GString(); }, cause, std::forward<Call>(call))) return true;
    if (!cause.IsEmpty()) ShowError(PluginError(cause));
    return false;
}

}  // namespace GCPTCoreErrors
