/*
 * Answers the plug-in's registry questions from a snapshot when one is alive, and otherwise by
 * opening the registry anew. RegistrySnapshot objects form a stack through gSnapshot and
 * previous_. The innermost one gets its data lazily on the first question, sharing it with
 * gLastRead when the registry file's identity matches the last read. The data holds every readable
 * entry, an index from key text and name to the first entry that answers to it, and the list of
 * plug-in Connectors built from that index.
 */
#include "ConnectorServices.h"

#include <optional>
#include <unordered_map>

#include "ConnectorRegistry.h"
#include "platform/FileIdentity.h"

namespace ConnectorServices {

struct RegistrySnapshot::Data {
    std::vector<ConnectorRegistry::Entry> entries;
    // A name's record is that of the first entry answering to it, by key or by ActorName,
    // so an index of the first answer per name replaces a search per name.
    std::unordered_map<GString, const ConnectorRegistry::Entry*> firstAnswer;
    std::vector<OfferedConnector> offered;

    Data();
};

namespace {

RegistrySnapshot* gSnapshot = nullptr;

// The last version of the registry file read for a snapshot, and what it gave.
struct LastRead {
    platform::FileIdentity file;
    std::shared_ptr<const RegistrySnapshot::Data> data;
};
std::optional<LastRead> gLastRead;

}  // namespace

RegistrySnapshot::Data::Data() : entries(ConnectorRegistry().Entries()) {
    // The key text and the name of every entry go in, in file order. Since emplace never replaces,
    // each text keeps its first entry, the one FindEntry would find. An entry named by its key
    // adds nothing the second time.
    firstAnswer.reserve(entries.size() * 2);
    for (const ConnectorRegistry::Entry& e : entries) {
        firstAnswer.emplace(GString::FromUtf8(e.key.View()), &e);
        firstAnswer.emplace(e.name, &e);
    }
    for (const ConnectorRegistry::Entry& e : entries) {
        // Looked up through the index, so a later entry with a duplicate name takes the first
        // entry's record.
        const ConnectorRecord record = ConnectorRegistry::RecordFrom(firstAnswer.at(e.name)->dict);
        if (!record.IsPlugin) continue;
        OfferedConnector c{e.name, record.PDFSettings.IsEmpty() ? e.name : record.PDFSettings, {}};
        ConnectorRegistry::GetSettingsIdentifier(record.ContextFilePath, c.settingsIdentifier);
        offered.push_back(std::move(c));
    }
}

// Snapshots nest: the constructor pushes this one, and the destructor restores the previous one
// only while this is still the innermost.
RegistrySnapshot::RegistrySnapshot() : previous_(gSnapshot) { gSnapshot = this; }

RegistrySnapshot::~RegistrySnapshot() {
    if (gSnapshot == this) gSnapshot = previous_;
}

const RegistrySnapshot::Data* CurrentSnapshot() {
    if (!gSnapshot) return nullptr;
    if (!gSnapshot->data_) {
        // Asked before reading: a version written meanwhile is only read again next time.
        const std::optional<platform::FileIdentity> file =
            platform::GetFileIdentity(ConnectorRegistry::GetRegistryFilePath());
        if (file && gLastRead && gLastRead->file == *file) {
            // Same file version as the last read: the parsed data is shared, not read again.
            gSnapshot->data_ = gLastRead->data;
        } else {
            gSnapshot->data_ = std::make_shared<const RegistrySnapshot::Data>();
            // The new data is kept for later snapshots only when the file has an identity.
            if (file) gLastRead = LastRead{*file, gSnapshot->data_};
            else gLastRead.reset();
        }
    }
    return gSnapshot->data_.get();
}

void ForgetSnapshot() {
    // Drops only the current snapshot's data; its next question reads the file again.
    if (gSnapshot) gSnapshot->data_.reset();
}

std::vector<OfferedConnector> GetOfferedConnectors() {
    if (const RegistrySnapshot::Data* data = CurrentSnapshot()) return data->offered;
    // Without a snapshot, the data is built, its list copied and the rest dropped.
    return RegistrySnapshot::Data().offered;
}

bool GetConnectorsToOffer(GTable<GString>& names) {
    names.clear();
    for (OfferedConnector& c : GetOfferedConnectors()) names.push_back(std::move(c.name));
    return !names.empty();
}

bool GetConnectorRecord(const GString& name, ConnectorRecord& record) {
    if (name.IsEmpty()) return false;
    if (const RegistrySnapshot::Data* data = CurrentSnapshot()) {
        const auto found = data->firstAnswer.find(name);
        if (found == data->firstAnswer.end()) return false;
        record = ConnectorRegistry::RecordFrom(found->second->dict);
        return true;
    }
    return ConnectorRegistry().GetRecord(name, record);
}

bool GetConnectorPDFSettings(const GString& name, GString& pdfSettings) {
    ConnectorRecord record;
    if (!GetConnectorRecord(name, record)) return false;
    pdfSettings = record.PDFSettings.IsEmpty() ? name : record.PDFSettings;
    return true;
}

bool RemoveConnectorFromPlugin(const GString& name) {
    if (name.IsEmpty()) return false;
    const bool removed = ConnectorRegistry().ChangeRecord(name, [](ConnectorRecord& r) { r.IsPlugin = false; });
    ForgetSnapshot();
    return removed;
}

bool GetConnectorIdentifiers(const GString& name, ConnectorRecord& record, std::int32_t& cacheNumber,
                             GString& settingsIdentifier) {
    if (!GetConnectorRecord(name, record)) return false;
    cacheNumber = ConnectorRegistry::GetCacheNumber(record.ApplicationPath);
    ConnectorRegistry::GetSettingsIdentifier(record.ContextFilePath, settingsIdentifier);
    return true;
}

}  // namespace ConnectorServices
