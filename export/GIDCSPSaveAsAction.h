#pragma once

#include "GCPTSaveAsAction.h"
#include "foundation/GStringPool.h"
#include "hostsdk/Packages.h"

class IDocument;

// The export of the front document: a PDF of the chosen pages with the Connector's job
// options and plug-in settings, and a package of the document next to it. Each step keeps
// one message key; a failed step leaves "Plug-in Error: %1" with its text (and the missing
// fonts, or the host's reason when it gave one) as the action's error text. The steps throw
// what the export paths throw; Execute turns that into the step's message.
class GIDCSPSaveAsAction : public GCPTSaveAsAction {
public:
    GIDCSPSaveAsAction() = default;

    // The export, with the host's reasons of earlier failures forgotten first.
    bool Execute() override;

    bool ExportPDF(GCPTSaveAsProperties& job, const GPathName& folder) override;
    bool ExportPackage(const GPathName& folder) override;

protected:
    // Sets the error text of a failed step: its key's text, then the detail or, without one,
    // the host's reason for its last failure. Answers false.
    bool Fail(GStringKey code, const GString& detail = GString());

    // A packager of the class, referenced; null when the host has none.
    static IPackager* CreatePackager(ClassID packagerClass);
    // The package step of the document and the book alike: packages `target` into
    // "NAME Folder" in `folder`.
    bool Package(IPackager* packager, IPMUnknown* target, const GString& name, const GPathName& folder);
};
