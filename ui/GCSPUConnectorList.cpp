#include "ui/GCSPUConnectorList.h"

#include <unordered_map>

#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"

namespace {

GBuffer GroupOfContextFile(const GPathName& contextFile) {
    GString identifier;
    if (!ConnectorRegistry::GetSettingsIdentifier(contextFile, identifier) || identifier.IsEmpty()) return GBuffer();
    return GBuffer(identifier.ToUtf8());
}

}  // namespace

std::vector<GCSPUConnectorList::Offered> GCSPUConnectorList::Read() {
    const std::vector<ConnectorRegistry::Entry> entries = ConnectorRegistry().Entries();
    // A name stands for the first entry that answers to it, by key or by name.
    std::unordered_map<GString, const ConnectorRegistry::Entry*> firstAnswer;
    for (const ConnectorRegistry::Entry& e : entries) {
        firstAnswer.emplace(GString::FromUtf8(e.key.View()), &e);
        firstAnswer.emplace(e.name, &e);
    }
    std::vector<Offered> offered;
    for (const ConnectorRegistry::Entry& e : entries) {
        const ConnectorRecord record = ConnectorRegistry::RecordFrom(firstAnswer.at(e.name)->dict);
        if (!record.IsPlugin) continue;
        Offered c;
        c.name = e.name;
        // The per-name lookups answer nothing for an empty name.
        c.hasPdfSettings = !e.name.IsEmpty();
        c.pdfSettings = record.PDFSettings.IsEmpty() ? e.name : record.PDFSettings;
        if (c.hasPdfSettings) c.settingsGroup = GroupOfContextFile(record.ContextFilePath);
        offered.push_back(std::move(c));
    }
    return offered;
}

GBuffer GCSPUConnectorList::SettingsGroupOf(const GString& name) {
    ConnectorRecord record;
    if (!ConnectorServices::GetConnectorRecord(name, record)) return GBuffer();
    return GroupOfContextFile(record.ContextFilePath);
}
