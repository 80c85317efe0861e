// Listing the Connectors to offer with their PDF settings, from the registry file, for
// registries of 10 to 5,000 records: in one pass, and (up to 1,000) by looking every name
// up again as a plain reading of the registry's rules would.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "prefs/GPrefTextFormat.h"

namespace {

// A registry of `count` records in a fresh folder that stands in for the user's config folder.
const std::string& Root() {
    // Computed once per process: TMPDIR, or /tmp when it is unset, with the process id appended,
    // so every benchmark argument gets its own subfolder below one root that main removes at the
    // end.
    static const std::string root = [] {
        const std::string tmp = platform::GetEnvironment("TMPDIR");
        return (tmp.empty() ? "/tmp" : tmp) + "/bench_registry." + std::to_string(platform::CurrentProcessId());
    }();
    return root;
}

void MakeRegistry(int count) {
    const std::string config = Root() + "/" + std::to_string(count);
    std::filesystem::create_directories(config);
    // Each count gets its own config folder, and XDG_CONFIG_HOME is set before the special paths
    // are dropped and the registry path is asked for, so that path comes out below this folder.
    platform::SetEnvironment("XDG_CONFIG_HOME", config);
    GFileSystemBase::RemoveAllSpecialPaths();
    const GPathName file = ConnectorRegistry::GetRegistryFilePath();
    platform::CreateFolder(file.Parent(), true);
    GPrefSharedFileModule module(file, GEncoding::UTF16());
    // Clears the group, so the file holds exactly `count` records.
    module.RemoveGroup("PrinterProcessorRegistry");
    for (int i = 0; i < count; ++i) {
        GDict dict;
        dict["ActorName"] = GString::FromAscii("Connector " + std::to_string(i));
        // Three records of four are plug-ins (i % 4 nonzero) and two of three carry PDF settings:
        // for count 10, records 0, 4 and 8 are not plug-ins, leaving 7 to offer.
        dict["IsPlugin"] = GString(i % 4 ? u"true" : u"false");
        dict["PDFSettings"] = GString(i % 3 ? u"[High Quality Print]" : u"");
        dict["ApplicationPath"] = GString::FromAscii("/home/u/.config/Morvale/Connector/Cache/" + std::to_string(i) + "/app");
        dict["ContextFilePath"] = GString::FromAscii("/home/u/.config/Morvale/Connector/Cache/Settings/S" + std::to_string(i) + "/c.zip");
        // Keys run from KEY100000 upward while names are "Connector i", so every lookup by name
        // has to match on ActorName, not on the key.
        module.Set("PrinterProcessorRegistry", GBuffer("KEY" + std::to_string(100000 + i)), GPrefTextFormat::DictBlockToText(dict));
    }
    module.SetDirty(true);
    module.FlushPrefs();
}

void BM_OfferedOnePass(benchmark::State& state) {
    MakeRegistry(static_cast<int>(state.range(0)));
    // No RegistrySnapshot is alive, so each call builds the snapshot data anew and parses the file
    // once.
    for (auto _ : state) benchmark::DoNotOptimize(ConnectorServices::GetOfferedConnectors());
    state.SetComplexityN(state.range(0));
}

void BM_OfferedByLookup(benchmark::State& state) {
    MakeRegistry(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GTable<GString> names;
        ConnectorRegistry().ListNames(names);
        for (const GString& name : names) {
            ConnectorRecord record;
            GString pdf;
            // GetRecord parses entries until the name answers, and for a plug-in
            // GetConnectorPDFSettings, with no snapshot, searches again: entry i costs up to
            // 2(i+1) parses, on the order of n² for the whole list.
            if (ConnectorRegistry().GetRecord(name, record) && record.IsPlugin) {
                benchmark::DoNotOptimize(ConnectorServices::GetConnectorPDFSettings(name, pdf));
            }
        }
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

// Complexity() fits the measured times against the N set by SetComplexityN.
BENCHMARK(BM_OfferedOnePass)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OfferedByLookup)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Root());
}
