#pragma once

#include "GString.h"

// The process-wide service that shows messages to the user. The program installs the kind
// it has (message boxes in a windowed program); without one, nothing is shown.
class GUserMessage {
public:
    virtual ~GUserMessage() = default;

    // An information with the button OK.
    virtual void ShowInfoMessage(const GString& title, const GString& text) = 0;
    // An error with the button OK.
    virtual void ShowErrorMessage(const GString& title, const GString& text) = 0;
    // A warning with OK and Cancel; true when the answer was not OK.
    virtual bool ShowWarningMessage(const GString& title, const GString& text) = 0;

    // The installed service, or null. Not owned: whoever installs it removes it (null).
    static GUserMessage* GetInstance();
    // Installs the service and answers the one it replaces.
    static GUserMessage* SetInstance(GUserMessage* instance);
};
