#pragma once

#include <vector>

#include "foundation/GBuffer.h"
#include "foundation/GString.h"

// The Connectors the dialog offers, read from the registry in one pass.
namespace GCSPUConnectorList {

struct Offered {
    GString name;
    GString pdfSettings;         // the record's PDF settings, or the name when it has none
    bool hasPdfSettings = true;  // false when the name cannot be looked up (an empty name)
    GBuffer settingsGroup;       // the settings identifier as UTF-8 bytes; empty when it has none
};

// Every Connector to offer, in the registry's order, with what the per-Connector lookups
// would give for it. One read of the registry file.
std::vector<Offered> Read();

// The settings identifier of the Connector as a preference group; empty when it has none.
GBuffer SettingsGroupOf(const GString& name);

}  // namespace GCSPUConnectorList
