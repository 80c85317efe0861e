#pragma once

#include <cstddef>
#include <string>

#include "HostOperations.h"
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

// The record of implementation T, which is made on a host object and deleted by the host.
template <class T>
constexpr ImplementationRecord ImplementationOf(ImplementationID id) {
    return {id, [](IPMUnknown* boss) -> IPMUnknown* { return new T(boss); },
            [](IPMUnknown* object) { delete static_cast<T*>(object); }, sizeof(T)};
}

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

// What every plug-in object does alike: it keeps the identifier the host assigns and its
// resource access, and registers its implementation records. The host's fixed questions
// are each plug-in's own.
class CPlugIn : public IPlugIn {
public:
    template <std::size_t N>
    CPlugIn(const PlugInResources& resources, const ImplementationRecord (&records)[N])
        : access_(&resources), records_(records), recordCount_(N) {}

    PluginID GetPluginID() const override { return id_; }
    void SetPluginID(PluginID id) override { id_ = id; }
    const WResourceAccess& GetResourceAccess() const override { return access_; }
    void RegisterImplementations() override {
        IObjectModel* model = GetObjectModelInstance();
        if (!model) return;
        for (std::size_t i = 0; i < recordCount_; ++i) {
            const ImplementationRecord& r = records_[i];
            model->RegisterImplementation(r.id, r.create, r.destroy, r.size);
        }
    }

protected:
    void SetResourceFile(std::u16string path) { access_.SetFile(std::move(path)); }

private:
    PluginID id_ = 0;
    WResourceAccess access_;
    const ImplementationRecord* records_;
    std::size_t recordCount_;
};

// The one symbol a plug-in library exports.
#if defined(_WIN32)
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif
using GetPlugInFunction = IPlugIn* (*)();
constexpr const char* kGetPlugInSymbol = "GetPlugIn";
