#pragma once

#include <cstdint>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

// The actions the host asks a component to refresh, with their state as the component sets it.
class IActionStateList {
public:
    virtual std::int32_t Length() const = 0;
    virtual ActionID GetNthAction(std::int32_t i) const = 0;
    virtual void SetNthActionEnabled(std::int32_t i, bool enabled) = 0;
    // The name shown for the action (a menu item's text).
    virtual void SetNthActionName(std::int32_t i, const PMString& name) = 0;

protected:
    virtual ~IActionStateList() = default;
};

// A plug-in's menu commands.
class IActionComponent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kActionComponentIID;
    virtual void UpdateActionStates(IActionStateList* list) = 0;
    virtual void DoAction(ActionID action) = 0;
};

// The base of a plug-in's action component, made on the host's object.
class CActionComponent : public CPMUnknown<IActionComponent> {
public:
    explicit CActionComponent(IPMUnknown* boss) : CPMUnknown<IActionComponent>(boss) {}
    virtual ~CActionComponent() = default;
};

// The host's table of actions. It also answers the menu manager (kMenuManagerIID) and the
// shortcut manager (kShortcutManagerIID).
class IActionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kActionManagerIID;
    virtual bool IsValidAction(ActionID action) const = 0;
    // Adds `action` of the component `component` (the plug-in's action component class),
    // shown under `area` in the shortcut editor.
    virtual void AddAction(ClassID component, ActionID action, const PMString& name, const PMString& area,
                           std::int32_t flags1, std::int32_t flags2, std::int32_t flags3, std::int32_t flags4) = 0;
};

// The host's menus: a path such as "Main:&File" or "BookPanelPopup", items ordered by position.
class IMenuManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kMenuManagerIID;
    virtual void AddMenuItem(ActionID action, const PMString& menuPath, PMReal position, std::int32_t flags1,
                             std::int32_t flags2) = 0;
};

// Keyboard modifiers of a shortcut.
enum ShortcutModifier : std::int32_t { kShiftModifier = 1, kControlModifier = 2, kAltModifier = 4 };

class IShortcutManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kShortcutManagerIID;
    // Gives `action` the key in `context` (such as "DefaultContext"); setting the same again changes nothing.
    virtual void AddShortcut(ActionID action, const PMString& context, std::int32_t key, std::int32_t modifiers) = 0;
};

class IShortcutUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kShortcutUtilsIID;
    // "Alt+Shift+E" into a key (its upper-case character code) and modifiers; false when malformed.
    virtual bool ParseShortcutString(const PMString& text, std::int32_t& key, std::int32_t& modifiers) const = 0;
};

// Called by the host when it has started and before it ends.
class IStartupShutdownService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kStartupShutdownIID;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};
