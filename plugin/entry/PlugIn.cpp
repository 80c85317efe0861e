// The plug-in library's entry: the exported GetPlugIn, the one plug-in object with its
// resources (the host classes behind 0x198C00 and 0x198C03, the About menu entry) and the
// two implementation records; at load the library keeps its own file path.
#include "hostsdk/HostOperations.h"
#include "hostsdk/IPlugIn.h"
#include "platform/Paths.h"
#include "plugin/actions/GIDCSPActionComponent.h"
#include "plugin/entry/GIDCSPStartupShutdown.h"
#include "plugin/shell/GIDCSPLayers.h"

namespace {

const ImplementationRecord kImplementations[] = {
    ImplementationOf<GIDCSPActionComponent>(GIDCSPActionComponent::kComponentImplementation),
    ImplementationOf<GIDCSPStartupShutdown>(GIDCSPStartupShutdown::kImplementation),
};

const ClassDefinition kClasses[] = {
    {GIDCSPActionComponent::kComponentClass, kActionComponentIID, GIDCSPActionComponent::kComponentImplementation},
    {GIDCSPStartupShutdown::kClass, kStartupShutdownIID, GIDCSPStartupShutdown::kImplementation},
};

const MenuDefinition kMenus[] = {
    {GIDCSPActionComponent::kComponentClass, GIDCSPActionComponent::kAboutAction,
     "About Dovanix Export to Connector...", "KBSCE Help menu", "Main:&Help", 1.0},
};

const PlugInResources kResources = {"Dovanix Export to Connector", "Morvale", MRV_PLUGIN_VERSION, kClasses,
                                    std::size(kClasses), kMenus, std::size(kMenus)};

class PlugIn : public CPlugIn {
public:
    PlugIn() : CPlugIn(kResources, kImplementations) {}

    bool CanLoad() const override { return true; }
    bool HasUI() const override { return true; }
    bool IsModelPlugIn() const override { return false; }
    bool NeedsStartup() const override { return true; }

    // The library's own file, as its resource file.
    void KeepFile(const GPathName& file) { SetResourceFile(file.GetNativeString().Units()); }
};

PlugIn& ThePlugIn() {
    static PlugIn plugIn;
    return plugIn;
}

// The library's entry, run when the library is attached to the process: it keeps the file
// the code was loaded from. Always succeeds.
[[maybe_unused]] const bool kAttached = [] {
    const GPathName file = platform::GetModuleFile();
    ThePlugIn().KeepFile(file);
    GIDCSPLayers::SetPlugInFile(file);
    return true;
}();

}  // namespace

PLUGIN_EXPORT IPlugIn* GetPlugIn() { return &ThePlugIn(); }
