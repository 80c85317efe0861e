#pragma once

#include <string>
#include <vector>

#include "foundation/GUserMessage.h"

// A message service that keeps each error it is asked to show as "TITLE: TEXT".
struct RecordingUserMessage : GUserMessage {
    std::vector<std::string> errors;
    void ShowInfoMessage(const GString&, const GString&) override {}
    void ShowErrorMessage(const GString& title, const GString& text) override {
        errors.push_back(title.ToUtf8() + ": " + text.ToUtf8());
    }
    bool ShowWarningMessage(const GString&, const GString&) override { return false; }
};
