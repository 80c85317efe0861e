#pragma once

#include <cstddef>
#include <string>

#include "Session.h"

// What a plug-in library offers the host: the exported function GetPlugIn answers its one
// plug-in object; the object registers the plug-in's implementations and describes, in its
// resources, which host classes they stand behind.

// One implementation the plug-in registers with the object model.
struct ImplementationRecord {
    ImplementationID id;
    IObjectModel::CreateFunction create;
    IObjectModel::DestroyFunction destroy;
    std::size_t size;
};

// A host class the plug-in adds: objects of `classID` answer `iid` with the implementation.
struct ClassDefinition {
    ClassID classID;
    PMIID iid;
    ImplementationID implementation;
};

// A menu command the resources define (such as About), performed by the action component
// of class `component`.
struct MenuDefinition {
    ClassID component;
    ActionID action;
    const char* name;      // the menu item's text (UTF-8)
    const char* area;      // where the shortcut editor lists it
    const char* menuPath;  // such as "Main:&Help"
    PMReal position;
};

// The plug-in's resources.
struct PlugInResources {
    const char* name;
    const char* maker;
    const char* version;
    const ClassDefinition* classes;
    std::size_t classCount;
    const MenuDefinition* menus;
    std::size_t menuCount;
};

// The plug-in's resource file: the library itself, whose path the library's entry keeps.
class WResourceAccess {
public:
    explicit WResourceAccess(const PlugInResources* resources) : resources_(resources) {}
    void SetFile(std::u16string path) { file_ = std::move(path); }
    const std::u16string& GetFile() const { return file_; }
    const PlugInResources& GetResources() const { return *resources_; }

private:
    const PlugInResources* resources_;
    std::u16string file_;
};

class IPlugIn {
public:
    // The host's fixed questions, in this order.
    virtual bool CanLoad() const = 0;
    virtual bool HasUI() const = 0;
    virtual bool IsModelPlugIn() const = 0;
    virtual bool NeedsStartup() const = 0;

    virtual PluginID GetPluginID() const = 0;
    virtual void SetPluginID(PluginID id) = 0;
    virtual const WResourceAccess& GetResourceAccess() const = 0;
    // Registers every implementation record with the session's object model.
    virtual void RegisterImplementations() = 0;

protected:
    virtual ~IPlugIn() = default;
};

// The one symbol a plug-in library exports.
#if defined(_WIN32)
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif
using GetPlugInFunction = IPlugIn* (*)();
constexpr const char* kGetPlugInSymbol = "GetPlugIn";
