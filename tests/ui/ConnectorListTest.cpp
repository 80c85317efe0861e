/*
 * Checks that the export dialog's one-pass Connector list matches what a name lookup per Connector
 * gives. The test writes a registry file through a shared preference module: each entry is a
 * dictionary block stored as text under the "PrinterProcessorRegistry" group. It then builds two
 * lists of "name -> settings" or "name missing" lines. One list comes from GetConnectorsToOffer
 * followed by GetConnectorPDFSettings for each name; the other comes from one call to
 * GCSPUConnectorList::Read. The test also checks the settings group that is taken from a context
 * file path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "platform/File.h"
#include "prefs/GPrefSharedFileModule.h"
#include "prefs/GPrefTextFormat.h"
#include "ui/GCSPUConnectorList.h"

namespace {

// The dialog's one-pass list against a lookup per Connector, on a registry with the
// awkward entries: names that repeat, entries known by their key, flags that are not
// exactly "true", empty PDF settings and an empty name.
TEST(ConnectorListTest, OnePassGivesWhatALookupPerConnectorGives) {
    const GPathName file = ConnectorRegistry::GetRegistryFilePath();
    // The registry file's folder is created first so the module below can write the file there.
    platform::CreateFolder(file.Parent(), true);
    {
        // The module lives only inside this block, so its entries are flushed to the file before
        // either list reads the registry.
        GPrefSharedFileModule module(file, GEncoding::UTF16());
        // Builds one registry entry: every value is taken as UTF-8 and the whole dictionary is
        // stored as dictionary-block text under the given key.
        const auto entry = [&](const char* key, std::vector<std::pair<const char*, const char*>> values) {
            GDict dict;
            for (const auto& [k, v] : values) dict[k] = GString::FromUtf8(v);
            module.Set("PrinterProcessorRegistry", key, GPrefTextFormat::DictBlockToText(dict));
        };
        entry("K1", {{"ActorName", "Twice"}, {"IsPlugin", "true"}, {"PDFSettings", "First of two"}});
        entry("K2", {{"ActorName", "Twice"}, {"IsPlugin", "false"}, {"PDFSettings", "Second of two"}});
        entry("ByKey", {{"IsPlugin", "true"}});
        entry("K3", {{"ActorName", "Capital"}, {"IsPlugin", "True"}});
        entry("K4", {{"ActorName", "NoSettings"}, {"IsPlugin", "true"}, {"PDFSettings", ""}});
        entry("K5", {{"ActorName", ""}, {"IsPlugin", "true"}, {"PDFSettings", "Nameless"}});
        entry("K6", {{"ActorName", "ByKey"}, {"IsPlugin", "false"}});
        entry("K7", {{"ActorName", "Inactive"}, {"IsPlugin", "true"}, {"IsActive", "false"},
                     {"ContextFilePath", (ConnectorRegistry::GetSettingsFolder().Child("abc").Child("C.zip")).GetNativeString().ToUtf8().c_str()}});
        // A value that is plain text rather than a dictionary block.
        module.Set("PrinterProcessorRegistry", "Plain", GString(u"not a dictionary"));
        // Marking the module dirty makes FlushPrefs write what was set.
        module.SetDirty(true);
        module.FlushPrefs();
    }

    // Each line reads "name -> settings" when the lookup by name succeeds and "name missing" when
    // it fails, so both lists can be compared line by line.
    std::vector<std::string> perConnector;
    GTable<GString> names;
    ConnectorServices::GetConnectorsToOffer(names);
    for (const GString& name : names) {
        GString pdfSettings;
        perConnector.push_back(ConnectorServices::GetConnectorPDFSettings(name, pdfSettings)
                                   ? name.ToUtf8() + " -> " + pdfSettings.ToUtf8()
                                   : name.ToUtf8() + " missing");
    }
    // The same line format, built from the flags and settings that Read returns with each
    // Connector.
    std::vector<std::string> onePass;
    for (const GCSPUConnectorList::Offered& c : GCSPUConnectorList::Read())
        onePass.push_back(c.hasPdfSettings ? c.name.ToUtf8() + " -> " + c.pdfSettings.ToUtf8() : c.name.ToUtf8() + " missing");
    // Order counts as well as content.
    EXPECT_EQ(onePass, perConnector);
    // In the module's order of keys ("ByKey" first).
    EXPECT_EQ(onePass, (std::vector<std::string>{"ByKey -> ByKey", "Twice -> First of two", "Twice -> First of two",
                                                 "NoSettings -> NoSettings", " missing", "ByKey -> ByKey",
                                                 "Inactive -> Inactive"}));
    // The settings identifier of a Connector whose context file lies in the settings folder.
    const std::vector<GCSPUConnectorList::Offered> offered = GCSPUConnectorList::Read();
    // The last entry offered is "Inactive", whose context file is settings folder/abc/C.zip, so
    // its group is the folder name "abc".
    EXPECT_EQ(offered.back().settingsGroup, GBuffer("abc"));
    // A lookup by name gives the same group as the entry's field.
    EXPECT_EQ(GCSPUConnectorList::SettingsGroupOf(GString::FromAscii("Inactive")), GBuffer("abc"));
    // "ByKey" has no context file path, so its group is empty.
    EXPECT_TRUE(GCSPUConnectorList::SettingsGroupOf(GString::FromAscii("ByKey")).IsEmpty());
}

}  // namespace
