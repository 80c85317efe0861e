/*
 * Reads and edits the Connector registry, a shared preference file holding one text-encoded
 * dictionary per Connector under a group of generated keys. Every lookup walks the group in order,
 * parses each entry and skips any that fail to parse. An entry answers to a name by its key text
 * or by its ActorName, and the first match wins. Writes find their entry again inside
 * LockedUpdate, so the check and the change see the same file contents. The path helpers map a
 * file below the cache or settings folder to the subfolder it sits in.
 */
#include "ConnectorRegistry.h"

#include "foundation/GException.h"
#include "foundation/GLog.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GUniqueID.h"
#include "platform/File.h"
#include "prefs/GPrefTextFormat.h"
#include "prefs/GPreferences.h"

namespace {

const GBuffer kRegistryGroup("PrinterProcessorRegistry");
const GBuffer kServerGroup("HTTPServerSettings");
const GBuffer kAllowedOrigins("AllowedOriginRequest");

const GBuffer kActorName("ActorName");
const GBuffer kApplicationPath("ApplicationPath");
const GBuffer kContextFilePath("ContextFilePath");
const GBuffer kPDFSettings("PDFSettings");
const GBuffer kConnectorName("ConnectorName");
const GBuffer kConnectorIconPath("ConnectorIconPath");
const GBuffer kIsVirtualPrinter("IsVirtualPrinter");
const GBuffer kIsPlugin("IsPlugin");
const GBuffer kIsActive("IsActive");

const GString kTrue(u"true");
const GString kFalse(u"false");

GString KeyAsText(const GBuffer& key) { return GString::FromUtf8(key.View()); }

// The key is checked first, then ActorName: an entry keyed "A" with ActorName "B" answers to both
// names.
bool AnswersTo(const GBuffer& key, const GDict& dict, const GString& name) {
    if (KeyAsText(key) == name) return true;
    const auto actor = dict.find(kActorName);
    return actor != dict.end() && actor->second == name;
}

// Walks the readable entries of a registry dictionary in order; `visit` returns true to stop.
template <typename Visit>
void ForEachEntry(const GPrefModule& module, Visit visit) {
    GTable<GBuffer> keys;
    module.GetGroupPreferences(kRegistryGroup, keys);
    for (const GBuffer& key : keys) {
        GDict dict;
        // Every walk skips entries whose text does not parse, without reporting them.
        if (!GPrefTextFormat::TextToDictBlock(module.Get(kRegistryGroup, key), dict)) continue;
        if (visit(key, dict)) return;
    }
}

// The first readable entry that answers to the name.
std::optional<std::pair<GBuffer, GDict>> FindEntry(const GPrefModule& module, const GString& name) {
    std::optional<std::pair<GBuffer, GDict>> found;
    ForEachEntry(module, [&](const GBuffer& key, GDict& dict) {
        if (!AnswersTo(key, dict, name)) return false;
        // The parsed dictionary is moved out, since the walk stops here.
        found.emplace(key, std::move(dict));
        return true;
    });
    return found;
}

// Only the known keys are overwritten; any other key already in the dictionary is kept. ActorName
// becomes the given name, so an entry found by its key text gets that text as its ActorName.
void WriteRecord(GDict& dict, const GString& name, const ConnectorRecord& record) {
    dict[kActorName] = name;
    dict[kApplicationPath] = record.ApplicationPath.GetNativeString();
    dict[kContextFilePath] = record.ContextFilePath.GetNativeString();
    dict[kPDFSettings] = record.PDFSettings;
    dict[kConnectorName] = record.ConnectorName;
    dict[kConnectorIconPath] = record.ConnectorIconPath.GetNativeString();
    dict[kIsVirtualPrinter] = record.IsVirtualPrinter ? kTrue : kFalse;
    dict[kIsPlugin] = record.IsPlugin ? kTrue : kFalse;
    dict[kIsActive] = record.IsActive ? kTrue : kFalse;
}

// The first component of the path below the folder, when it lies below it (the folder
// itself does not). ".." steps count where they lead: "17/../18/app" lies in "18".
std::optional<GString> FirstComponentBelow(const GPathName& path, const GPathName& folder) {
    if (path.IsEmpty()) return std::nullopt;
    try {
        const GString up(u"..");
        std::vector<GString> relative;
        for (const GString& component : path.GetRelativePathFrom(folder)) {
            // A ".." cancels the component before it, unless there is none or that component is
            // ".." too: "a/../../b" leaves "..", "b", which lies outside.
            if (component == up && !relative.empty() && relative.back() != up) relative.pop_back();
            else relative.push_back(component);
        }
        // Empty means the folder itself; a leading ".." means outside it.
        if (relative.empty() || relative.front() == up) return std::nullopt;
        return relative.front();
    } catch (const GException& e) {
        GLog(GLogLevel::kDebug, "ConnectorRegistry",
             path.ToUtf8() + " is not below " + folder.ToUtf8() + ": " + GDescribe(e));
        return std::nullopt;
    }
}

}  // namespace

ConnectorRegistry::ConnectorRegistry()
    : module_([] {
          const GPathName file = GetRegistryFilePath();
          platform::CreateFolder(file.Parent(), true);
          return file;
      }(),
              GEncoding::UTF16()) {}

GPathName ConnectorRegistry::GetRegistryFilePath() {
    return GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).Child("Razuvad Edirovedi").Child("MorvalePrinterProcessor.prefs");
}

GPathName ConnectorRegistry::GetCacheFolder() {
    return GFileSystemBase::GetSpecialPath(kMakerAppDataPath).Child("Connector").Child("Cache");
}

GPathName ConnectorRegistry::GetSettingsFolder() { return GetCacheFolder().Child("Settings"); }

ConnectorRecord ConnectorRegistry::RecordFrom(const GDict& dict) {
    ConnectorRecord record;
    auto text = [&](const GBuffer& key, GString& field) {
        const auto it = dict.find(key);
        if (it != dict.end()) field = it->second;
    };
    auto path = [&](const GBuffer& key, GPathName& field) {
        const auto it = dict.find(key);
        if (it != dict.end()) field = GPathName(it->second);
    };
    auto flag = [&](const GBuffer& key, bool& field) {
        const auto it = dict.find(key);
        // Only the exact text "true" sets a flag; any other value clears it, and a missing key
        // keeps the default.
        if (it != dict.end()) field = it->second == kTrue;
    };
    path(kApplicationPath, record.ApplicationPath);
    path(kContextFilePath, record.ContextFilePath);
    flag(kIsVirtualPrinter, record.IsVirtualPrinter);
    flag(kIsPlugin, record.IsPlugin);
    text(kPDFSettings, record.PDFSettings);
    text(kConnectorName, record.ConnectorName);
    path(kConnectorIconPath, record.ConnectorIconPath);
    flag(kIsActive, record.IsActive);
    return record;
}

std::vector<ConnectorRegistry::Entry> ConnectorRegistry::Entries() const {
    std::vector<Entry> entries;
    ForEachEntry(module_, [&](const GBuffer& key, GDict& dict) {
        const auto actor = dict.find(kActorName);
        // An entry without an ActorName is named by its key text.
        GString name = actor != dict.end() ? actor->second : KeyAsText(key);
        entries.push_back(Entry{key, std::move(name), std::move(dict)});
        return false;
    });
    return entries;
}

bool ConnectorRegistry::ListNames(GTable<GString>& names) const {
    names.clear();
    // Names can repeat when two entries share one.
    for (Entry& e : Entries()) names.push_back(std::move(e.name));
    GTable<GBuffer> keys;
    module_.GetGroupPreferences(kRegistryGroup, keys);
    // Counts raw keys, so a group whose entries all fail to parse still returns true, with no
    // names.
    return !keys.empty();
}

bool ConnectorRegistry::GetRecord(const GString& name, ConnectorRecord& record) const {
    const auto found = FindEntry(module_, name);
    if (found) record = RecordFrom(found->second);
    return found.has_value();
}

bool ConnectorRegistry::UpdateRecord(const GString& name, const ConnectorRecord& record) {
    return ChangeRecord(name, [&](ConnectorRecord& current) { current = record; });
}

bool ConnectorRegistry::ChangeRecord(const GString& name, const std::function<void(ConnectorRecord&)>& change) {
    bool updated = false;
    module_.LockedUpdate([&](GPrefModule& prefs) {
        auto found = FindEntry(prefs, name);
        if (!found) return;
        // The record is rebuilt from the entry found under the lock and written back into that
        // same dictionary, so keys it does not know survive.
        ConnectorRecord record = RecordFrom(found->second);
        change(record);
        WriteRecord(found->second, name, record);
        prefs.Set(kRegistryGroup, found->first, GPrefTextFormat::DictBlockToText(found->second));
        updated = true;
    });
    return updated;
}

GBuffer ConnectorRegistry::AddRecord(const GString& name, const ConnectorRecord& record) {
    // Without the name check the entry is always written.
    return *Add(name, record, false);
}

std::optional<GBuffer> ConnectorRegistry::AddNewRecord(const GString& name, const ConnectorRecord& record) {
    return Add(name, record, true);
}

std::optional<GBuffer> ConnectorRegistry::Add(const GString& name, const ConnectorRecord& record, bool onlyIfNew) {
    // The key and the dictionary are prepared before the lock; only the check and the Set run
    // under it.
    const GBuffer key(GUniqueID().ToHex());
    GDict dict;
    WriteRecord(dict, name, record);
    bool added = false;
    // The check and the write under one lock: two processes adding one name make one entry.
    module_.LockedUpdate([&](GPrefModule& prefs) {
        if (onlyIfNew && FindEntry(prefs, name)) return;
        prefs.Set(kRegistryGroup, key, GPrefTextFormat::DictBlockToText(dict));
        added = true;
    });
    return added ? std::optional<GBuffer>(key) : std::nullopt;
}

bool ConnectorRegistry::RemoveRecord(const GString& name) {
    bool removed = false;
    module_.LockedUpdate([&](GPrefModule& prefs) {
        const auto found = FindEntry(prefs, name);
        if (!found) return;
        // Only the first answering entry is removed; a later entry with the same name then becomes
        // the answer.
        prefs.Remove(kRegistryGroup, found->first);
        removed = true;
    });
    return removed;
}

bool ConnectorRegistry::FindBySettingsIdentifier(const GString& identifier, GString& name, ConnectorRecord& record) const {
    bool found = false;
    ForEachEntry(module_, [&](const GBuffer& key, GDict& dict) {
        const auto context = dict.find(kContextFilePath);
        GString candidate;
        // Matches on the settings subfolder of ContextFilePath: identifier "S7" matches
        // ".../Settings/S7/c.zip". Entries without that key, or with a path outside the folder,
        // are passed over.
        if (context == dict.end() || !GetSettingsIdentifier(GPathName(context->second), candidate) ||
            candidate != identifier) {
            return false;
        }
        const auto actor = dict.find(kActorName);
        name = actor != dict.end() ? actor->second : KeyAsText(key);
        record = RecordFrom(dict);
        // Sets found and stops the walk at the first match.
        return found = true;
    });
    return found;
}

void ConnectorRegistry::RemoveAll() {
    // Removes the whole registry group; the allowed origins, kept in another group of the same
    // file, stay.
    module_.LockedUpdate([](GPrefModule& prefs) { prefs.RemoveGroup(kRegistryGroup); });
}

void ConnectorRegistry::ReadAllowedOrigins(GTable<GString>& origins) const {
    // The origins are one text block in the server settings group of the same file.
    GPrefTextFormat::TextToTableBlock(module_.Get(kServerGroup, kAllowedOrigins), origins);
}

void ConnectorRegistry::WriteAllowedOrigins(const GTable<GString>& origins) {
    const GString text = GPrefTextFormat::TableBlockToText(origins);
    module_.LockedUpdate([&](GPrefModule& prefs) { prefs.Set(kServerGroup, kAllowedOrigins, text); });
}

bool ConnectorRegistry::GetFileTime(GDateTime& time) const {
    // The modification time of the registry file; false, with time left untouched, when it cannot
    // be read.
    const std::optional<GDateTime> modified = platform::GetModificationTime(module_.GetPathName());
    if (modified) time = *modified;
    return modified.has_value();
}

std::int32_t ConnectorRegistry::GetCacheNumber(const GPathName& path) {
    const std::optional<GString> first = FirstComponentBelow(path, GetCacheFolder());
    // ".../Cache/17/app" gives 17; a path outside the cache folder gives 0.
    return first ? GPreferences::TextToInt32(*first) : 0;
}

bool ConnectorRegistry::GetSettingsIdentifier(const GPathName& path, GString& identifier) {
    // Cleared first, so a path outside the settings folder leaves it empty and returns false.
    identifier = GString();
    const std::optional<GString> first = FirstComponentBelow(path, GetSettingsFolder());
    if (first) identifier = *first;
    return first.has_value();
}
