#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ConnectorRecord.h"
#include "foundation/GDateTime.h"
#include "prefs/GPrefSharedFileModule.h"

// The companion application's registry of Connectors: the shared preference file
// "MorvalePrinterProcessor.prefs", one dictionary block per Connector in the group
// "PrinterProcessorRegistry". A registry lives for one operation; every change re-reads the
// file under its write lock, so changes of other processes are never overwritten.
class ConnectorRegistry {
public:
    // Opens the file, creating the folder "Razuvad Edirovedi" when it is missing.
    ConnectorRegistry();

    static GPathName GetRegistryFilePath();
    // Where the Connector applications keep their working files, and their settings folder.
    static GPathName GetCacheFolder();
    static GPathName GetSettingsFolder();

    // The name of every readable entry (its ActorName, else its key), in the file's order.
    // True when the group has any key at all.
    bool ListNames(GTable<GString>& names) const;
    // The record of the first entry that answers to the name (by key or ActorName).
    bool GetRecord(const GString& name, ConnectorRecord& record) const;
    // Rewrites the first entry that answers to the name, keeping keys it does not know.
    bool UpdateRecord(const GString& name, const ConnectorRecord& record);
    // The same with the entry's current record changed by `change`, all under the write lock.
    bool ChangeRecord(const GString& name, const std::function<void(ConnectorRecord&)>& change);
    // A new entry under a fresh unique key; returns that key.
    GBuffer AddRecord(const GString& name, const ConnectorRecord& record);
    // The same unless an entry answers to the name already, checked under the same write
    // lock, so that of two processes adding one name only one succeeds. The key, or nothing.
    std::optional<GBuffer> AddNewRecord(const GString& name, const ConnectorRecord& record);
    bool RemoveRecord(const GString& name);
    bool FindBySettingsIdentifier(const GString& identifier, GString& name, ConnectorRecord& record) const;
    void RemoveAll();

    void ReadAllowedOrigins(GTable<GString>& origins) const;
    void WriteAllowedOrigins(const GTable<GString>& origins);
    bool GetFileTime(GDateTime& time) const;

    // The number of the cache subfolder that holds the path; 0 when there is none.
    static std::int32_t GetCacheNumber(const GPathName& path);
    // The name of the settings subfolder that holds the path.
    static bool GetSettingsIdentifier(const GPathName& path, GString& identifier);

    // A readable entry: its key, its name and its dictionary.
    struct Entry {
        GBuffer key;
        GString name;
        GDict dict;
    };
    // Every readable entry in the file's order.
    std::vector<Entry> Entries() const;
    static ConnectorRecord RecordFrom(const GDict& dict);

private:
    // A new entry under a fresh unique key; with onlyIfNew, none when the name is taken.
    std::optional<GBuffer> Add(const GString& name, const ConnectorRecord& record, bool onlyIfNew);

    GPrefSharedFileModule module_;
};
