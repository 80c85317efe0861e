// The plug-in's own cost of one export, from the request to the hand-off, for a registry of
// 1,000 Connectors: as a dialog runs it, the job built for the chosen Connector (the
// dialog's one registry read, the settings archive read and extracted once, its folder put
// on the left-over list: the one preference write), the export request with its checks
// (export folder, the dialog's extraction), the two jobs' texts and the dialog's close. The
// host's rendering and the companion's wait are left out: the PDF and package steps only
// name their files. Beside it, what one durable write costs: the preference file, and a
// bare fsync of a small file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "PluginBenchWorld.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "connector/JobHandOff.h"
#include "export/GCPTConnectorSettings.h"
#include "export/GCPTSaveAsTool.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "prefs/GPreferences.h"

namespace {

constexpr int kConnectors = 1000;

const std::string& Root() { return benchworld::Root("bench_export"); }

// The plug-in's world with 1,000 Connectors sharing one settings archive whose job options
// are of a realistic size; answers the last Connector's name.
GString MakeWorld() {
    benchworld::Use(Root());
    std::string options = "<< /CompatibilityLevel 1.6 /ColorConversionStrategy /LeaveColorUnchanged\n";
    while (options.size() < 40000) options += "  /Setting" + std::to_string(options.size()) + " true\n";
    options += ">> setdistillerparams\n";
    const GPathName archive = GPathName::FromUtf8(Root() + "/home/ConnectorSettings.zip");
    benchworld::WriteSettingsArchive(archive, options);
    benchworld::RegisterConnectors(kConnectors, [&](int i, GDict& record) {
        record["PDFSettings"] = GString(u"[High Quality Print]");
        record["ApplicationPath"] =
            ConnectorRegistry::GetCacheFolder().Child(std::to_string(637640 + i)).Child("app").GetNativeString();
        record["ContextFilePath"] = archive.GetNativeString();
    });
    return GString::FromAscii("Connector " + std::to_string(kConnectors - 1));
}

// The host's steps without the host: they only name their results.
class NamingAction : public GCPTSaveAsAction {
public:
    bool ExportPDF(GCPTSaveAsProperties&, const GPathName& folder) override {
        SetPDFPath(folder.Child("Letter.pdf"));
        return true;
    }
    bool ExportPackage(const GPathName& folder) override {
        SetPackagePath(folder.Child("Letter Folder"));
        return true;
    }
};

// Keeps the left-over list and the temporary folder from growing over the iterations.
void Tidy(benchmark::State& state) {
    state.PauseTiming();
    if (GPrefModule* user = GPreferences::GetPrefModule(kUserModule)) user->RemoveGroup("SmartFileList");
    for (const auto& e : std::filesystem::directory_iterator(Root() + "/tmp")) std::filesystem::remove_all(e.path());
    state.ResumeTiming();
}

void BM_SelectConnector(benchmark::State& state) {
    const GString name = MakeWorld();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GCPTConnectorSettings::BuildProperties(name));
        Tidy(state);
    }
}

void BM_ExportRequest(benchmark::State& state) {
    const GString name = MakeWorld();
    const auto job = GCPTConnectorSettings::BuildProperties(name);
    NamingAction action;
    for (auto _ : state) {
        GSignalT<GCPTSaveAsProperties>::Send(GCPTSaveAsAction::kExportRequest, *job);
        Tidy(state);
    }
}

// The record's lookup alone: one read of the registry of 1,000.
void BM_RegistryLookup(benchmark::State& state) {
    const GString name = MakeWorld();
    for (auto _ : state) {
        ConnectorRecord record;
        benchmark::DoNotOptimize(ConnectorServices::GetConnectorRecord(name, record));
    }
}

void BM_JobTexts(benchmark::State& state) {
    const GPathName folder = GPathName::FromUtf8("/tmp/user/Connector 999");
    for (auto _ : state) {
        benchmark::DoNotOptimize(JobHandOff::MakeJob(GString(u"Connector 999"), folder.Child("Letter.pdf")).ToPayload());
        const GString package = GCPTSaveAsTool::PackageJobText(folder.Child("Letter Folder"), 637640);
        benchmark::DoNotOptimize(JobHandOff::MakeJob(GString(u"Connector 999"), GPathName(package)).ToPayload());
    }
}

// All of it, as the dialog runs it; with the argument 0 no left-over list is kept (no
// preference file written), to show what saving that list costs.
void BM_OneExport(benchmark::State& state) {
    const GString name = MakeWorld();
    if (state.range(0) == 0) GPreferences::RemovePrefModule(kUserModule);
    NamingAction action;
    for (auto _ : state) {
        GCPTConnectorSettings::DialogSettings dialog;
        auto job = dialog.BuildProperties(name);
        GSignalT<GCPTSaveAsProperties>::Send(GCPTSaveAsAction::kExportRequest, *job);
        benchmark::DoNotOptimize(JobHandOff::MakeJob(name, action.GetPDFPath()).ToPayload());
        const GString package = GCPTSaveAsTool::PackageJobText(action.GetPackagePath(), job->GetCacheNumber());
        benchmark::DoNotOptimize(JobHandOff::MakeJob(name, GPathName(package)).ToPayload());
        Tidy(state);
    }
}

// One durable write of the plug-in's preference file as it stands in the benchmark.
void BM_PreferenceFileWrite(benchmark::State& state) {
    MakeWorld();
    GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
    if (!user) {
        state.SkipWithError("no preference file");
        return;
    }
    for (auto _ : state) {
        user->SetDirty(true);
        user->FlushPrefs();
    }
}

// The floor under it: 4 KB written and fsync'ed in place.
void BM_Fsync4KB(benchmark::State& state) {
    MakeWorld();
    const std::string path = Root() + "/fsync.bin";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(4096, 'f');
    for (auto _ : state) {
        if (::pwrite(fd, block.data(), block.size(), 0) != 4096 || ::fsync(fd) != 0) state.SkipWithError("write failed");
    }
    ::close(fd);
}

}  // namespace

BENCHMARK(BM_SelectConnector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneExport)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreferenceFileWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fsync4KB)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GPreferences::RemovePrefModule(kUserModule);
    std::filesystem::remove_all(Root());
}
