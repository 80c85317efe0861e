#pragma once

#include <memory>

#include "GCPTSaveAsProperties.h"
#include "connector/ConnectorRecord.h"

// Reads a Connector's settings archive: a password-protected zip with the plug-in settings
// ("Project/Project.prefs") and the PDF job options (an entry under "PrinterFiles/").
namespace GCPTConnectorSettings {

// The job for the Connector: its settings from the archive the registry names, its job
// options extracted into a new left-over folder, and its cache number. What can't be found
// stays empty; nothing is reported.
std::unique_ptr<GCPTSaveAsProperties> BuildProperties(const GString& connectorName);

// Reads the archive into the job: walks the entries until both the plug-in settings and an
// extracted job options file were had. `into` receives the extracted files.
void ReadArchive(const GPathName& archive, const GPathName& into, GCPTSaveAsProperties& job);

// Whether the Connector's PDF settings can be retrieved: its record, and the first
// "PrinterFiles/" entry of its archive extracted into a new left-over folder.
bool CanRetrievePDFSettings(const GString& connectorName);

}  // namespace GCPTConnectorSettings
