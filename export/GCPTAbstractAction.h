#pragma once

#include <cstdint>

#include "foundation/GString.h"

// A command's action: its titles, whether it takes requests now, and what it does.
class GCPTAbstractAction {
public:
    GCPTAbstractAction() = default;
    GCPTAbstractAction(const GCPTAbstractAction&) = delete;
    GCPTAbstractAction& operator=(const GCPTAbstractAction&) = delete;
    virtual ~GCPTAbstractAction() = default;

    // The text to show when the action failed; empty when it has none.
    virtual GString GetErrorText() const { return GString(); }
    // Does the work; true on success.
    virtual bool Execute() = 0;

    // True after construction; the command sets it only while its dialog is open.
    bool IsEnabled() const { return enabled_ != 0; }
    void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
    const GString& GetMenuTitle() const { return menuTitle_; }
    const GString& GetDialogTitle() const { return dialogTitle_; }

protected:
    void SetMenuTitle(const GString& title) { menuTitle_ = title; }
    void SetDialogTitle(const GString& title) { dialogTitle_ = title; }

private:
    std::uint8_t enabled_ = 1;
    GString menuTitle_;
    GString dialogTitle_;
};
