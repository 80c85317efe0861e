#pragma once

#include <map>
#include <memory>

#include "GCPTSaveAsProperties.h"
#include "connector/ConnectorRecord.h"
#include "connector/ConnectorServices.h"
#include "prefs/GPrefTypes.h"

// Reads a Connector's settings archive: a password-protected zip with the plug-in settings
// ("Project/Project.prefs") and the PDF job options (an entry under "PrinterFiles/"). The zip
// reader bounds what one archive extracts; an archive past the bounds gives nothing.
namespace GCPTConnectorSettings {

// What one reading of a Connector's settings archive gave.
struct ArchiveContent {
    GPathName archive;
    GPathName folder;      // the extraction folder, on the left-over list; empty once removed
    GPathName jobOptions;  // the extracted job options file; empty when none was extracted
    GPrefDictionary settings;
    GString error;  // the zip reader's error when the job options could not be extracted
};

// The job for the Connector: its settings from the archive the registry names, its job
// options extracted into a new left-over folder, and its cache number. What can't be found
// stays empty; nothing is reported. Throws what reading the registry and making the folder throw.
std::unique_ptr<GCPTSaveAsProperties> BuildProperties(const GString& connectorName);

// The Connector settings that one dialog read, kept per Connector for the dialog's life:
// choosing a Connector again, and the export's check, extract nothing more. While it lives
// it is the one that CanRetrievePDFSettings consults; its extraction folders go with it.
// It also holds the dialog's one read of the registry, which every list and lookup of the
// dialog and its export answer from.
class DialogSettings {
public:
    DialogSettings();
    ~DialogSettings();
    DialogSettings(const DialogSettings&) = delete;
    DialogSettings& operator=(const DialogSettings&) = delete;

    // As BuildProperties, with each Connector's archive read at most once.
    std::unique_ptr<GCPTSaveAsProperties> BuildProperties(const GString& connectorName);
    // What the archive of the Connector gave in this dialog, or null when it was not read.
    const ArchiveContent* Find(const GString& connectorName, const GPathName& archive) const;

    // The one of the dialog that is open, or null.
    static DialogSettings* Current();

private:
    ConnectorServices::RegistrySnapshot registry_;
    std::map<GString, ArchiveContent> read_;
    DialogSettings* previous_;
};

// Whether the Connector's PDF settings can be retrieved: its record, and job options
// extracted from its archive: those the open dialog extracted, else the first
// "PrinterFiles/" entry extracted into a new left-over folder. When false, `reason`
// (optional) receives the zip reader's error, empty when there is none. Throws what reading
// the registry and making the folder throw.
bool CanRetrievePDFSettings(const GString& connectorName, GString* reason = nullptr);

}  // namespace GCPTConnectorSettings
