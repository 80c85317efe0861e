#pragma once

#include <functional>

#include "GCPTSaveAsAction.h"
#include "foundation/GStringPool.h"
#include "hostsdk/Packages.h"

class IDocument;

// The export of the front document: a PDF of the chosen pages with the Connector's job
// options and plug-in settings, and a package of the document next to it. Each step keeps
// one message key; a failed step leaves "Plug-in Error: %1" with its text (and the missing
// fonts) as the action's error text.
class GIDCSPSaveAsAction : public GCPTSaveAsAction {
public:
    GIDCSPSaveAsAction() = default;

    bool ExportPDF(GCPTSaveAsProperties& job, const GPathName& folder) override;
    bool ExportPackage(const GPathName& folder) override;

protected:
    // Sets the error text of a failed step; answers false.
    bool Fail(GStringKey code, const GString& detail = GString());

    // What to package and its name; null with `code` set when there is none.
    using PackageTarget = std::function<IPMUnknown*(GString& name, GStringKey& code)>;
    // The package step of the document and the book alike: a packager of the class, then the
    // target, packaged into "NAME Folder" in `folder`. `packager` is kept for a report.
    bool Package(ClassID packagerClass, const PackageTarget& target, const GPathName& folder,
                 InterfacePtr<IPackager>& packager);
};
