/*
 * Tests ConnectorRegistry, the shared file of connector entries, and the ConnectorServices queries
 * built on it. The helpers write entries straight into the file's "PrinterProcessorRegistry"
 * section as dictionary text, read raw entries back, and rebuild the offered list by looking each
 * name up, for comparison with GetOfferedConnectors. The cases cover the name lookup rules, writes
 * that keep fields they don't own, empty names and a missing file, cache-folder path parsing, a
 * full add, update and remove cycle, two processes writing at once, and files that don't parse.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "platform/File.h"
#include "prefs/GPrefTextFormat.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::map<std::string, std::u16string>>>;

// Writes the registry file as the companion would, entries under their keys.
void WriteRegistry(const Entries& entries, const std::map<std::string, std::u16string>& plainValues = {}) {
    // The file is opened as UTF-16, and each entry's fields become one dictionary stored as text
    // under the entry's key.
    GPrefSharedFileModule file(ConnectorRegistry::GetRegistryFilePath(), GEncoding::UTF16());
    for (const auto& [key, fields] : entries) {
        GDict dict;
        for (const auto& [k, v] : fields) dict[GBuffer(k)] = GString(v);
        file.Set("PrinterProcessorRegistry", GBuffer(key), GPrefTextFormat::DictBlockToText(dict));
    }
    // Plain values are stored next to the entries so a test can check that values which aren't
    // dictionaries are skipped.
    for (const auto& [key, value] : plainValues) file.Set("PrinterProcessorRegistry", GBuffer(key), GString(value));
    // The folder is created before the flush so that the file has a place to be written.
    platform::CreateFolder(ConnectorRegistry::GetRegistryFilePath().Parent(), true);
    file.FlushPrefs();
}

GDict RawEntry(const std::string& key) {
    GPrefSharedFileModule file(ConnectorRegistry::GetRegistryFilePath(), nullptr);
    GDict dict;
    // Parses the stored dictionary text directly, bypassing ConnectorRecord, so fields that the
    // record doesn't carry stay visible.
    GPrefTextFormat::TextToDictBlock(file.Get("PrinterProcessorRegistry", GBuffer(key)), dict);
    return dict;
}

std::vector<std::string> Utf8(const GTable<GString>& names) {
    std::vector<std::string> out;
    for (const GString& n : names) out.push_back(n.ToUtf8());
    return out;
}

// The plain reading of "Connectors to offer": every listed name looked up again.
std::vector<ConnectorServices::OfferedConnector> OfferedByLookup() {
    std::vector<ConnectorServices::OfferedConnector> offered;
    GTable<GString> names;
    ConnectorRegistry().ListNames(names);
    for (const GString& name : names) {
        ConnectorRecord record;
        GString pdf;
        // A name counts only when its record is found, IsPlugin is set and PDF settings come back,
        // all in that order.
        if (ConnectorRegistry().GetRecord(name, record) && record.IsPlugin &&
            ConnectorServices::GetConnectorPDFSettings(name, pdf)) {
            ConnectorServices::OfferedConnector c;
            c.name = name;
            c.pdfSettings = pdf;
            offered.push_back(c);
        }
    }
    return offered;
}

// A is named by its key; B1 has ActorName "A" and so collides with A; C spells IsPlugin as "True";
// D is inactive with empty PDFSettings; E is virtual and has an unknown field.
const Entries kSample = {
    {"A", {{"IsPlugin", u"true"}, {"PDFSettings", u"[Press Quality]"}}},
    {"B1", {{"ActorName", u"A"}, {"IsPlugin", u"false"}}},
    {"C", {{"ActorName", u"Capital"}, {"IsPlugin", u"True"}}},
    {"D", {{"ActorName", u"Inactive"}, {"IsPlugin", u"true"}, {"IsActive", u"false"}, {"PDFSettings", u""}}},
    {"E", {{"ActorName", u"Virtual"}, {"IsPlugin", u"true"}, {"IsVirtualPrinter", u"true"}, {"Extra", u"kept"}}},
};

}  // namespace

TEST(ConnectorRegistry, ListsAndFindsByKeyOrActorNameFirstEntryWinning) {
    WriteRegistry(kSample, {{"P", u"plain text, not a dictionary"}});
    GTable<GString> names;
    EXPECT_TRUE(ConnectorRegistry().ListNames(names));
    // Each entry is listed under its ActorName, or under its key when it has none, in entry order:
    // A, B1's "A", Capital, Inactive, Virtual; the plain value P is left out.
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"A", "A", "Capital", "Inactive", "Virtual"}));

    ConnectorRecord record;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString(u"A"), record));
    // Both A and B1 answer to "A"; the keyed entry comes first, so its IsPlugin true wins over
    // B1's false.
    EXPECT_TRUE(record.IsPlugin) << "key \"A\" comes first";
    EXPECT_EQ(record.PDFSettings.ToUtf8(), "[Press Quality]");
    // P holds plain text, not a dictionary, so it yields no record.
    EXPECT_FALSE(ConnectorRegistry().GetRecord(GString(u"P"), record));
    EXPECT_FALSE(ConnectorRegistry().GetRecord(GString(u"a"), record)) << "names are case-sensitive";

    ConnectorRecord inactive;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString(u"Inactive"), inactive));
    EXPECT_FALSE(inactive.IsActive);
    ConnectorRecord virtualOne;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString(u"Virtual"), virtualOne));
    EXPECT_TRUE(virtualOne.IsActive) << "a missing IsActive reads as active";
    EXPECT_TRUE(virtualOne.IsVirtualPrinter);
    // An entry without ApplicationPath gives an empty path.
    EXPECT_TRUE(virtualOne.ApplicationPath.IsEmpty());
}

TEST(ConnectorServices, OffersPluginConnectorsWithTheirPdfSettings) {
    WriteRegistry(kSample);
    // D's empty PDFSettings and E's missing one both fall back to the connector's own name, as the
    // expected list below shows.
    const auto offered = ConnectorServices::GetOfferedConnectors();
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& c : offered) got.emplace_back(c.name.ToUtf8(), c.pdfSettings.ToUtf8());
    // "A" twice: both names find the first entry; "True" is not "true"; inactive is still offered.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"A", "[Press Quality]"}, {"A", "[Press Quality]"}, {"Inactive", "Inactive"}, {"Virtual", "Virtual"}}));
    // The offered list must match the name-by-name lookup entry for entry and in the same order.
    const auto byLookup = OfferedByLookup();
    ASSERT_EQ(byLookup.size(), offered.size());
    for (std::size_t i = 0; i < offered.size(); ++i) {
        EXPECT_EQ(byLookup[i].name, offered[i].name);
        EXPECT_EQ(byLookup[i].pdfSettings, offered[i].pdfSettings);
    }
    GTable<GString> names;
    EXPECT_TRUE(ConnectorServices::GetConnectorsToOffer(names));
    // Four names are offered: A twice, Inactive and Virtual.
    EXPECT_EQ(names.size(), 4u);
}

TEST(ConnectorServices, TakingOffTheListRewritesOnlyWhatItOwns) {
    WriteRegistry({{"Proof", {{"IsPlugin", u"true"}, {"Extra", u"kept"}, {"ApplicationPath", u"/x/app"}}}});
    // Proof is found by its key, since the entry has no ActorName.
    EXPECT_TRUE(ConnectorServices::RemoveConnectorFromPlugin(GString(u"Proof")));
    const GDict dict = RawEntry("Proof");
    // Only IsPlugin is turned off; ActorName and IsActive are written in, while the unknown field
    // and ApplicationPath are kept.
    EXPECT_EQ(dict.at("IsPlugin").ToUtf8(), "false");
    EXPECT_EQ(dict.at("ActorName").ToUtf8(), "Proof") << "added when matched by key";
    EXPECT_EQ(dict.at("Extra").ToUtf8(), "kept");
    EXPECT_EQ(dict.at("ApplicationPath").ToUtf8(), "/x/app");
    // IsActive is written out as true even though the entry had none, in line with a missing value
    // reading as active.
    EXPECT_EQ(dict.at("IsActive").ToUtf8(), "true");
    GTable<GString> names;
    // With the only plugin taken off the list there is nothing left to offer, which gives false.
    EXPECT_FALSE(ConnectorServices::GetConnectorsToOffer(names));
    EXPECT_FALSE(ConnectorServices::RemoveConnectorFromPlugin(GString(u"Nobody")));
}

TEST(ConnectorServices, EmptyNamesAndMissingFilesAnswerFalseWithoutCreatingTheFile) {
    ConnectorRecord record;
    GString text;
    std::int32_t number = -1;
    EXPECT_FALSE(ConnectorServices::GetConnectorRecord(GString(), record));
    EXPECT_FALSE(ConnectorServices::GetConnectorPDFSettings(GString(), text));
    EXPECT_FALSE(ConnectorServices::RemoveConnectorFromPlugin(GString()));
    EXPECT_FALSE(ConnectorServices::GetConnectorIdentifiers(GString(), record, number, text));
    GTable<GString> names;
    EXPECT_FALSE(ConnectorServices::GetConnectorsToOffer(names));
    EXPECT_FALSE(ConnectorServices::GetConnectorRecord(GString(u"X"), record));
    // The registry folder exists but the file does not, so none of the calls above created the
    // file.
    EXPECT_FALSE(platform::FileExists(ConnectorRegistry::GetRegistryFilePath()));
    EXPECT_TRUE(platform::IsDirectory(ConnectorRegistry::GetRegistryFilePath().Parent()));
}

TEST(ConnectorRegistry, IdentifiersComeFromTheCacheFolders) {
    const GPathName cache = ConnectorRegistry::GetCacheFolder();
    EXPECT_EQ(cache, mrvtest::TestFolder().Child(".config").Child("Morvale").Child("Connector").Child("Cache"));
    struct Case {
        GPathName path;
        std::int32_t number;
    };
    // The folder name directly under the cache folder is read as the number, so
    // Cache/17/a/b/Connector gives 17. Paths outside the cache folder, the cache folder itself,
    // relative paths and non-numeric names give 0. Cache/17/../../9 resolves to a place outside
    // the cache and so also gives 0.
    const Case numbers[] = {
        {cache.Child("17").Child("a").Child("b").Child("Connector"), 17},
        {cache.Child("5"), 5},
        {GPathName(), 0},
        {cache, 0},
        {cache.Parent().Child("9").Child("x"), 0},
        {GPathName::FromUtf8("relative/17/x"), 0},
        {cache.Child("Settings").Child("abc"), 0},
        // Steps back and forth count where they lead.
        {cache.Child("17").Child("..").Child("18").Child("app"), 18},
        {cache.Child(".").Child("17").Child(".").Child("app"), 17},
        {cache.Child("17").Child("..").Child("..").Child("9").Child("app"), 0},
    };
    for (const Case& c : numbers) EXPECT_EQ(ConnectorRegistry::GetCacheNumber(c.path), c.number) << c.path.ToUtf8();

    GString id(u"stale");
    // The identifier is the folder name directly under Cache/Settings, so Settings/abc/ctx.zip
    // gives "abc".
    EXPECT_TRUE(ConnectorRegistry::GetSettingsIdentifier(cache.Child("Settings").Child("abc").Child("ctx.zip"), id));
    EXPECT_EQ(id.ToUtf8(), "abc");
    EXPECT_FALSE(ConnectorRegistry::GetSettingsIdentifier(GPathName(), id));
    // On failure the output is cleared, not left holding its earlier value.
    EXPECT_TRUE(id.IsEmpty());
    // A path under a numbered cache folder is not a settings path.
    EXPECT_FALSE(ConnectorRegistry::GetSettingsIdentifier(cache.Child("17").Child("x"), id));
    // The settings folder itself is no settings set, however it is written.
    for (const GPathName& folder : {cache.Child("Settings"), cache.Child("Settings").Child("abc").Child("..")}) {
        id = GString(u"stale");
        EXPECT_FALSE(ConnectorRegistry::GetSettingsIdentifier(folder, id)) << folder.ToUtf8();
        EXPECT_TRUE(id.IsEmpty());
    }
    // Settings/x/../def resolves to Settings/def, which gives "def".
    EXPECT_TRUE(ConnectorRegistry::GetSettingsIdentifier(cache.Child("Settings").Child("x").Child("..").Child("def").Child("c.zip"), id));
    EXPECT_EQ(id.ToUtf8(), "def");
}

TEST(ConnectorRegistry, AddFindUpdateRemoveAndClear) {
    ConnectorRegistry registry;
    ConnectorRecord record;
    record.ApplicationPath = ConnectorRegistry::GetCacheFolder().Child("3").Child("connector");
    record.ContextFilePath = ConnectorRegistry::GetSettingsFolder().Child("S1").Child("context.zip");
    record.IsPlugin = true;
    record.PDFSettings = GString(u"[High Quality Print]");
    // AddRecord returns the new entry's key: 32 characters of uppercase hexadecimal, different for
    // each added record.
    const GBuffer key = registry.AddRecord(GString(u"Proof"), record);
    EXPECT_EQ(key.Size(), 32u);
    EXPECT_EQ(key.Bytes().find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(registry.AddRecord(GString(u"Other"), ConnectorRecord()), key);

    ConnectorRecord read;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString(u"Proof"), read));
    EXPECT_EQ(read, record);
    GString name;
    ConnectorRecord found;
    // Finds the entry whose ContextFilePath lies in Settings/S1, and returns both its name and its
    // record.
    ASSERT_TRUE(ConnectorRegistry().FindBySettingsIdentifier(GString(u"S1"), name, found));
    EXPECT_EQ(name.ToUtf8(), "Proof");
    EXPECT_EQ(found, record);
    std::int32_t number = 0;
    GString settings;
    // The number 3 comes from ApplicationPath Cache/3/connector, and "S1" comes from the context
    // file path.
    ASSERT_TRUE(ConnectorServices::GetConnectorIdentifiers(GString(u"Proof"), found, number, settings));
    EXPECT_EQ(number, 3);
    EXPECT_EQ(settings.ToUtf8(), "S1");

    record.IsActive = false;
    EXPECT_TRUE(ConnectorRegistry().UpdateRecord(GString(u"Proof"), record));
    EXPECT_FALSE(ConnectorRegistry().UpdateRecord(GString(u"Missing"), record));
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString(u"Proof"), read));
    EXPECT_FALSE(read.IsActive);

    EXPECT_TRUE(ConnectorRegistry().RemoveRecord(GString(u"Proof")));
    // The second removal fails because the entry is already gone.
    EXPECT_FALSE(ConnectorRegistry().RemoveRecord(GString(u"Proof")));
    GTable<GString> names;
    ConnectorRegistry().ListNames(names);
    EXPECT_EQ(Utf8(names), std::vector<std::string>{"Other"});
    ConnectorRegistry().RemoveAll();
    // After RemoveAll, listing answers false, the same as for a registry with no entries.
    EXPECT_FALSE(ConnectorRegistry().ListNames(names));
}

TEST(ConnectorRegistry, AllowedOriginsAndFileTime) {
    GDateTime time;
    // Nothing has been written yet, so there is no file and therefore no time.
    EXPECT_FALSE(ConnectorRegistry().GetFileTime(time));
    const GTable<GString> origins{GString(u"https://a.example"), GString(u"http://localhost:10987")};
    // The origins are written and read back unchanged and in the same order.
    ConnectorRegistry().WriteAllowedOrigins(origins);
    GTable<GString> read;
    ConnectorRegistry().ReadAllowedOrigins(read);
    EXPECT_EQ(read, origins);
    ASSERT_TRUE(ConnectorRegistry().GetFileTime(time));
    // The file time is only checked loosely, by its year.
    EXPECT_GE(time.Year(), 2024);
}

// Adds five records named who0 to who4, then updates them in turn, exiting with 1 if an update
// can't find its record. With 60 changes, i runs from 0 to 59, so slot s is last written at i = 55
// + s.
MRV_TEST_CHILD(ChangeOwnRecords) {
    const std::string who = args.at(0);
    for (int i = 0; i < std::stoi(args.at(1)); ++i) {
        ConnectorRecord record;
        record.PDFSettings = GString::FromAscii(std::to_string(i));
        record.IsPlugin = true;
        const GString name = GString::FromAscii(who + std::to_string(i % 5));
        if (i < 5) ConnectorRegistry().AddRecord(name, record);
        else if (!ConnectorRegistry().UpdateRecord(name, record)) return 1;
    }
    return 0;
}

TEST(ConnectorRegistry, TwoProcessesChangingTheirOwnRecordsLoseNothing) {
    const int kChanges = 60;
    const auto a = mrvtest::SpawnChild("ChangeOwnRecords", {"a", std::to_string(kChanges)});
    const auto b = mrvtest::SpawnChild("ChangeOwnRecords", {"b", std::to_string(kChanges)});
    EXPECT_EQ(mrvtest::WaitChild(a), 0);
    EXPECT_EQ(mrvtest::WaitChild(b), 0);
    const auto offered = ConnectorServices::GetOfferedConnectors();
    // Two children with five names each give ten entries.
    EXPECT_EQ(offered.size(), 10u);
    for (const auto& c : offered) {
        const int slot = std::stoi(c.name.ToUtf8().substr(1));
        // The last write to slot s is 60 - 5 + s, so a2 must end as "57"; an earlier value means
        // the other process's write lost this one.
        EXPECT_EQ(c.pdfSettings.ToUtf8(), std::to_string(kChanges - 5 + slot)) << c.name.ToUtf8();
    }
}

TEST(ConnectorRegistry, FilesThatAreNoRegistryReadAsEmpty) {
    const GPathName file = ConnectorRegistry::GetRegistryFilePath();
    platform::CreateFolder(file.Parent(), true);
    const std::string huge(1 << 20, 'x');
    // The contents are binary bytes, an entry over a megabyte long, and a dictionary cut off
    // before its end.
    const std::vector<std::string> contents = {
        std::string("\x00\xFF\xFE\x01 binary \x80\x81", 14),
        "#BEGINPREFS\r\n\"PrinterProcessorRegistry\"\r\n#BEGINDICT\r\n\"K\" \"" + huge + "\"\r\n#ENDDICT\r\n",
        "#BEGINPREFS\r\n\"PrinterProcessorRegistry\"\r\n#BEGINDICT\r\n\"K\" \"#BEGINDICT\\n\\\"IsPlugin\\\" \\\"true\\\"",
    };
    for (const std::string& content : contents) {
        mrvtest::WriteFile(file, content);
        GTable<GString> names;
        ConnectorRecord record;
        EXPECT_TRUE(ConnectorServices::GetOfferedConnectors().empty());
        EXPECT_FALSE(ConnectorServices::GetConnectorRecord(GString(u"K"), record));
        ConnectorRegistry().ListNames(names);
        EXPECT_TRUE(names.empty());
        // The untouched default record has an empty path, and an empty path gives cache number 0.
        EXPECT_EQ(ConnectorRegistry::GetCacheNumber(record.ApplicationPath), 0);
    }
}
