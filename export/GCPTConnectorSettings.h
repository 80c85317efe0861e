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

// Whether the Connector's PDF settings can be retrieved: its record, and the first
// "PrinterFiles/" entry of its archive extracted into a new left-over folder.
bool CanRetrievePDFSettings(const GString& connectorName);

}  // namespace GCPTConnectorSettings
