/*
 * Builds a throwaway setting for the plug-in benchmarks: a root folder for this process below
 * TMPDIR, the environment pointed into it, the plug-in's preference file as the user module,
 * encrypted settings archives and a registry file of Connectors. Call Root() before Use(), because
 * Use() changes the TMPDIR that Root() reads on its first call.
 */
#include "PluginBenchWorld.h"

#include <filesystem>

#include "apps/VidizevOvoziroriRiz/SettingsArchive.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPrefSharedFileModule.h"
#include "prefs/GPrefTextFormat.h"
#include "prefs/GPreferences.h"

namespace benchworld {

// Computed once per process: the first call's `program` and TMPDIR fix the root. For example, with
// TMPDIR unset and a process id of 4242, "bench_prefs" gives "/tmp/bench_prefs.4242". Later calls
// return that same root whatever they pass.
const std::string& Root(const char* program) {
    static const std::string root = [program] {
        const std::string tmp = platform::GetEnvironment("TMPDIR");
        return (tmp.empty() ? "/tmp" : tmp) + "/" + program + "." + std::to_string(platform::CurrentProcessId());
    }();
    return root;
}

void Use(const std::string& root) {
    // create_directories also makes `root` itself and succeeds when the folders already exist.
    for (const char* sub : {"/home", "/config", "/tmp"}) std::filesystem::create_directories(root + sub);
    platform::SetEnvironment("HOME", root + "/home");
    platform::SetEnvironment("XDG_CONFIG_HOME", root + "/config");
    platform::SetEnvironment("TMPDIR", root + "/tmp");
    // Runs after the environment changes, so that special paths already worked out from the old
    // HOME or TMPDIR are looked up again.
    GFileSystemBase::RemoveAllSpecialPaths();
    GPreferences::SetPrefModule(kUserModule, new GPrefFileModule(GPathName::FromUtf8(root + "/home/DovanixPlugins.pref"),
                                                                  GEncoding::UTF16()), true);
    RegisterPluginMessages();
}

void WriteSettingsArchive(const GPathName& archive, const std::string& jobOptions) {
    // Four fixed settings: user settings on, the file package included, and a set bleed with a top
    // value of 9.
    const GDict settings = {{GBuffer("UserSettings"), GString(u"true")}, {GBuffer("IncludeFilePackage"), GString(u"true")},
                            {GBuffer("BleedChoice"), GString(u"BleedValueSet")}, {GBuffer("BleedTopValue"), GString(u"9")}};
    ::WriteSettingsArchive(archive, settings, "Print.joboptions", jobOptions, ConnectorArchivePassword::GetOrCreate());
}

void RegisterConnectors(int count, const std::function<void(int i, GDict& record)>& record) {
    const GPathName file = ConnectorRegistry::GetRegistryFilePath();
    // The registry's folder may not exist yet in a fresh home.
    platform::CreateFolder(file.Parent(), true);
    GPrefSharedFileModule module(file, GEncoding::UTF16());
    for (int i = 0; i < count; ++i) {
        GDict dict;
        // The defaults are set before the callback, so `record` can replace ActorName or IsPlugin
        // as well as add fields.
        dict["ActorName"] = GString::FromAscii("Connector " + std::to_string(i));
        dict["IsPlugin"] = GString(u"true");
        record(i, dict);
        // Keys run KEY100000, KEY100001 and on. For i below 900000 the number keeps six digits;
        // for example, i = 7 gives KEY100007.
        module.Set("PrinterProcessorRegistry", GBuffer("KEY" + std::to_string(100000 + i)), GPrefTextFormat::DictBlockToText(dict));
    }
    // The module is marked dirty so that the flush writes the file.
    module.SetDirty(true);
    module.FlushPrefs();
}

}  // namespace benchworld
