#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ConnectorRecord.h"
#include "prefs/GPrefTypes.h"

// What the plug-in asks of the Connector registry. Each call opens the registry, does one
// thing and lets it go; calls that name a Connector answer false for an empty name without
// opening the file.
namespace ConnectorServices {

struct OfferedConnector {
    GString name;
    GString pdfSettings;         // the record's PDF settings, or the name when it has none
    GString settingsIdentifier;  // from the record's settings file; empty when it has none
};

// The Connectors to offer, each with its PDF settings and settings identifier, in the
// registry's order: every name whose first answering entry is a plug-in Connector. One read
// of the file.
std::vector<OfferedConnector> GetOfferedConnectors();

bool GetConnectorsToOffer(GTable<GString>& names);
bool GetConnectorRecord(const GString& name, ConnectorRecord& record);
bool GetConnectorPDFSettings(const GString& name, GString& pdfSettings);
// Takes the Connector off the plug-in's list (IsPlugin "false").
bool RemoveConnectorFromPlugin(const GString& name);
// The record and the two identifiers an export files its results under.
bool GetConnectorIdentifiers(const GString& name, ConnectorRecord& record, std::int32_t& cacheNumber,
                             GString& settingsIdentifier);

// One read of the registry that the calls above answer from while it lives (the innermost
// one): a dialog reads the registry when it opens and keeps what it read until it closes,
// however many lists and lookups it makes. The file is read at the first call, unless the
// process read that very version of it before (same file, size and modification time); a
// change made through RemoveConnectorFromPlugin is read anew at the next.
class RegistrySnapshot {
public:
    RegistrySnapshot();
    ~RegistrySnapshot();
    RegistrySnapshot(const RegistrySnapshot&) = delete;
    RegistrySnapshot& operator=(const RegistrySnapshot&) = delete;

    struct Data;

private:
    friend const Data* CurrentSnapshot();
    friend void ForgetSnapshot();
    std::shared_ptr<const Data> data_;
    RegistrySnapshot* previous_;
};

}  // namespace ConnectorServices
