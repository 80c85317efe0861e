// Opening the Export to Connector dialog (offscreen) until it is ready, with 10, 1,000 and
// 10,000 registered Connectors: the list filled from the registry, sorted, the last choice
// restored and that Connector's settings archive read; and closing it, which reads the list
// once more. Beside it, at 1,000, the two ways of filling the list: the registry's one-pass
// offered list and a lookup per Connector.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "PluginBenchWorld.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "export/GCPTSaveAsTool.h"
#include "export/GIDCSPSaveAsAction.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "prefs/GPreferences.h"
#include "ui/GCSPUConnectorList.h"
#include "ui/GCSPUSaveAsQuillaretPDFDialog.h"
#include "widgets/GQUILayer.h"

namespace {

constexpr int kConnectors = 1000;

const std::string& Root() { return benchworld::Root("bench_dialog"); }

// The plug-in's world with a last choice and `count` Connectors, each with its own settings
// folder holding the same archive.
void MakeWorld(int count = kConnectors) {
    static int made = 0;
    if (made == count) return;
    if (made == 0) benchworld::Use(Root());
    else std::filesystem::remove(ConnectorRegistry::GetRegistryFilePath().ToUtf8());
    made = count;
    GPreferences::Set(kUserModule, "CSPluginUI", "LastSelectedPDFSetting", GString::FromAscii("Connector 500"));
    GQUILayer::Initialize();
    const GPathName first = GPathName::FromUtf8(Root() + "/home/ConnectorSettings.zip");
    benchworld::WriteSettingsArchive(first, "<< /CompatibilityLevel 1.6 >>\n");
    benchworld::RegisterConnectors(count, [&](int i, GDict& record) {
        const GPathName folder = ConnectorRegistry::GetSettingsFolder().Child("S" + std::to_string(i));
        platform::CreateFolder(folder, true);
        const GPathName archive = folder.Child("ConnectorSettings.zip");
        std::filesystem::copy_file(first.ToUtf8(), archive.ToUtf8(), std::filesystem::copy_options::skip_existing);
        record["PDFSettings"] = GString::FromAscii("PDF Settings " + std::to_string(count - i));
        record["ApplicationPath"] = ConnectorRegistry::GetCacheFolder().Child(std::to_string(i + 1)).Child("app").GetNativeString();
        record["ContextFilePath"] = archive.GetNativeString();
    });
}

void BM_OpenDialog(benchmark::State& state) {
    MakeWorld(static_cast<int>(state.range(0)));
    GIDCSPSaveAsAction action;
    ExportDialogOptions options;
    for (int key = 0; key <= 5; ++key) options.Set(key, true);
    for (auto _ : state) {
        GCPTSaveAsTool tool(&action, &options);
        GCSPUSaveAsQuillaretPDFDialog dialog(GString(u"Export to Connector"), &tool);
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.isVisible());
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
        // Closing: what the dialog does on its way out.
        dialog.OnExit();
    }
}

void BM_FillListOnePass(benchmark::State& state) {
    MakeWorld();
    for (auto _ : state) benchmark::DoNotOptimize(GCSPUConnectorList::Read());
}

// The list as a lookup per Connector would fill it: the names, then each one's PDF settings.
void BM_FillListPerConnector(benchmark::State& state) {
    MakeWorld();
    for (auto _ : state) {
        GTable<GString> names;
        ConnectorServices::GetConnectorsToOffer(names);
        for (const GString& name : names) {
            GString pdfSettings;
            benchmark::DoNotOptimize(ConnectorServices::GetConnectorPDFSettings(name, pdfSettings));
        }
    }
}

}  // namespace

BENCHMARK(BM_OpenDialog)->Arg(10)->Arg(kConnectors)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillListOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillListPerConnector)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(Root(), ignored);
    return 0;
}
