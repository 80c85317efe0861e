#include "ConnectorServices.h"

#include <unordered_map>

#include "ConnectorRegistry.h"

namespace ConnectorServices {

std::vector<OfferedConnector> GetOfferedConnectors() {
    const std::vector<ConnectorRegistry::Entry> entries = ConnectorRegistry().Entries();
    // A name's record is that of the first entry answering to it, by key or by ActorName,
    // so an index of the first answer per name replaces a search per name.
    std::unordered_map<GString, const ConnectorRegistry::Entry*> firstAnswer;
    for (const ConnectorRegistry::Entry& e : entries) {
        firstAnswer.emplace(GString::FromUtf8(e.key.View()), &e);
        firstAnswer.emplace(e.name, &e);
    }
    std::vector<OfferedConnector> offered;
    for (const ConnectorRegistry::Entry& e : entries) {
        const ConnectorRecord record = ConnectorRegistry::RecordFrom(firstAnswer.at(e.name)->dict);
        if (!record.IsPlugin) continue;
        OfferedConnector c{e.name, record.PDFSettings.IsEmpty() ? e.name : record.PDFSettings, {}};
        ConnectorRegistry::GetSettingsIdentifier(record.ContextFilePath, c.settingsIdentifier);
        offered.push_back(std::move(c));
    }
    return offered;
}

bool GetConnectorsToOffer(GTable<GString>& names) {
    names.clear();
    for (OfferedConnector& c : GetOfferedConnectors()) names.push_back(std::move(c.name));
    return !names.empty();
}

bool GetConnectorRecord(const GString& name, ConnectorRecord& record) {
    return !name.IsEmpty() && ConnectorRegistry().GetRecord(name, record);
}

bool GetConnectorPDFSettings(const GString& name, GString& pdfSettings) {
    ConnectorRecord record;
    if (!GetConnectorRecord(name, record)) return false;
    pdfSettings = record.PDFSettings.IsEmpty() ? name : record.PDFSettings;
    return true;
}

bool RemoveConnectorFromPlugin(const GString& name) {
    return !name.IsEmpty() && ConnectorRegistry().ChangeRecord(name, [](ConnectorRecord& r) { r.IsPlugin = false; });
}

bool GetConnectorIdentifiers(const GString& name, ConnectorRecord& record, std::int32_t& cacheNumber,
                             GString& settingsIdentifier) {
    if (!GetConnectorRecord(name, record)) return false;
    cacheNumber = ConnectorRegistry::GetCacheNumber(record.ApplicationPath);
    ConnectorRegistry::GetSettingsIdentifier(record.ContextFilePath, settingsIdentifier);
    return true;
}

}  // namespace ConnectorServices
