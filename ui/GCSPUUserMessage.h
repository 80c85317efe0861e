#pragma once

#include "foundation/GUserMessage.h"

// The plug-in's message boxes, parented to the host's main window (GQUILayer::GetWidgetWrapper).
class GCSPUUserMessage : public GUserMessage {
public:
    // An information box with OK.
    void ShowInfoMessage(const GString& title, const GString& text) override;
    // A critical box with OK.
    void ShowErrorMessage(const GString& title, const GString& text) override;
    // A warning box with OK and Cancel; true when the answer was not OK.
    bool ShowWarningMessage(const GString& title, const GString& text) override;

    // Counted: the first call installs one instance as the GUserMessage service.
    static void Install();
    // Counted: the call matching the first Install removes it (when it is still installed).
    static void Remove();
};
