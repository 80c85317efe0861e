// Opening the Export to Connector dialog (offscreen) until it is ready, with 1,000 registered
// Connectors: the list filled from the registry, sorted, the last choice restored and that
// Connector's settings archive read. Beside it the two ways of filling the list: the
// registry's one-pass offered list and a lookup per Connector.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "export/GCPTSaveAsTool.h"
#include "export/GIDCSPSaveAsAction.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPrefTextFormat.h"
#include "prefs/GPreferences.h"
#include "ui/GCSPUConnectorList.h"
#include "ui/GCSPUSaveAsQuillaretPDFDialog.h"
#include "widgets/GQUILayer.h"
#include "zip/ZipEntryWriter.h"

namespace {

constexpr int kConnectors = 1000;

const std::string& Root() {
    static const std::string root = [] {
        const std::string tmp = platform::GetEnvironment("TMPDIR");
        return (tmp.empty() ? "/tmp" : tmp) + "/bench_dialog." + std::to_string(platform::CurrentProcessId());
    }();
    return root;
}

// Fresh folders, the plug-in's preference file with a last choice, and 1,000 plug-in
// Connectors, each with its own settings folder holding the same archive.
void MakeWorld() {
    static bool made = false;
    if (made) return;
    made = true;
    for (const char* sub : {"/home", "/config", "/tmp"}) std::filesystem::create_directories(Root() + sub);
    platform::SetEnvironment("HOME", Root() + "/home");
    platform::SetEnvironment("XDG_CONFIG_HOME", Root() + "/config");
    platform::SetEnvironment("TMPDIR", Root() + "/tmp");
    GFileSystemBase::RemoveAllSpecialPaths();
    GPreferences::SetPrefModule(kUserModule, new GPrefFileModule(GPathName::FromUtf8(Root() + "/home/DovanixPlugins.pref"),
                                                                  GEncoding::UTF16()), true);
    GPreferences::Set(kUserModule, "CSPluginUI", "LastSelectedPDFSetting", GString::FromAscii("Connector 500"));
    RegisterPluginMessages();
    GQUILayer::Initialize();

    const GDict settings = {{GBuffer("UserSettings"), GString(u"true")}, {GBuffer("IncludeFilePackage"), GString(u"true")},
                            {GBuffer("BleedChoice"), GString(u"BleedValueSet")}, {GBuffer("BleedTopValue"), GString(u"9")}};
    const std::string project = GPrefTextFormat::WriteDocument({{GBuffer("PluginSettings"), settings}}, *GEncoding::UTF16()).Bytes();
    const std::string password = ConnectorArchivePassword::GetOrCreate().ToUtf8();
    const GPathName file = ConnectorRegistry::GetRegistryFilePath();
    platform::CreateFolder(file.Parent(), true);
    GPrefSharedFileModule module(file, GEncoding::UTF16());
    for (int i = 0; i < kConnectors; ++i) {
        const GPathName folder = ConnectorRegistry::GetSettingsFolder().Child("S" + std::to_string(i));
        platform::CreateFolder(folder, true);
        const GPathName archive = folder.Child("ConnectorSettings.zip");
        zipFile zip = zipOpen64(archive.ToUtf8().c_str(), APPEND_STATUS_CREATE);
        Morvale::WriteZipEntry(zip, "Project/Project.prefs", project, password);
        Morvale::WriteZipEntry(zip, "PrinterFiles/Print.joboptions", "<< /CompatibilityLevel 1.6 >>\n", password);
        zipClose(zip, nullptr);
        GDict dict;
        dict["ActorName"] = GString::FromAscii("Connector " + std::to_string(i));
        dict["IsPlugin"] = GString(u"true");
        dict["PDFSettings"] = GString::FromAscii("PDF Settings " + std::to_string(kConnectors - i));
        dict["ApplicationPath"] = ConnectorRegistry::GetCacheFolder().Child(std::to_string(i + 1)).Child("app").GetNativeString();
        dict["ContextFilePath"] = archive.GetNativeString();
        module.Set("PrinterProcessorRegistry", GBuffer("KEY" + std::to_string(100000 + i)), GPrefTextFormat::DictBlockToText(dict));
    }
    module.SetDirty(true);
    module.FlushPrefs();
}

void BM_OpenDialog(benchmark::State& state) {
    MakeWorld();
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

BENCHMARK(BM_OpenDialog)->Unit(benchmark::kMillisecond);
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
