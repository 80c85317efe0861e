/*
 * Builds the dialog's Connector list from a single read of the offered Connectors. For each one it
 * records whether its name can be looked up, and its settings identifier as UTF-8 bytes.
 * SettingsGroupOf reaches the same identifier by name through the Connector record's context file.
 */
#include "ui/GCSPUConnectorList.h"

#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"

namespace {

GBuffer GroupOfContextFile(const GPathName& contextFile) {
    GString identifier;
    // A failed lookup and an empty identifier both give an empty buffer, which callers treat as
    // having no group.
    if (!ConnectorRegistry::GetSettingsIdentifier(contextFile, identifier) || identifier.IsEmpty()) return GBuffer();
    return GBuffer(identifier.ToUtf8());
}

}  // namespace

std::vector<GCSPUConnectorList::Offered> GCSPUConnectorList::Read() {
    std::vector<Offered> offered;
    for (ConnectorServices::OfferedConnector& c : ConnectorServices::GetOfferedConnectors()) {
        Offered o;
        // The per-name lookups answer nothing for an empty name.
        o.hasPdfSettings = !c.name.IsEmpty();
        if (o.hasPdfSettings && !c.settingsIdentifier.IsEmpty()) o.settingsGroup = GBuffer(c.settingsIdentifier.ToUtf8());
        // The name is moved only after the tests above have read it.
        o.name = std::move(c.name);
        o.pdfSettings = std::move(c.pdfSettings);
        offered.push_back(std::move(o));
    }
    return offered;
}

GBuffer GCSPUConnectorList::SettingsGroupOf(const GString& name) {
    ConnectorRecord record;
    if (!ConnectorServices::GetConnectorRecord(name, record)) return GBuffer();
    return GroupOfContextFile(record.ContextFilePath);
}
