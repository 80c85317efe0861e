#include "GCPTConnectorSettings.h"

#include <QByteArray>
#include <QString>

#include "GCPTLeftOvers.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "foundation/GStringQt.h"
#include "prefs/GPrefTextFormat.h"
#include "zip/ZipArchive.h"

namespace GCPTConnectorSettings {
namespace {

const QString kProjectPrefs = QStringLiteral("Project/Project.prefs");
const QString kPrinterFiles = QStringLiteral("PrinterFiles/");

GPathName EntryPath(const GPathName& folder, const QString& entry) {
    return GPathName::FromCrossPlatform(folder.GetCrossPlatformString() + GString(u"/") + ToGString(entry));
}

// Reads the archive into the job: walks the entries until both the plug-in settings and an
// extracted job options file were had. `into` receives the extracted files.
void ReadArchive(const GPathName& archive, const GPathName& into, GCPTSaveAsProperties& job) {
    const QString password = ToQString(ConnectorArchivePassword::Get());
    Morvale::ZipArchive zip(ToQString(archive.GetNativeString()));
    QByteArray project;
    QString lastOptions;
    bool extracted = false;
    for (zip.StartIterate(); !zip.AtEnd() && !(!project.isEmpty() && extracted); zip.Next()) {
        const QString name = zip.GetCurrentFileName();
        if (name == kProjectPrefs) {
            project = zip.ExtractCurrentToMemory(password);
        } else if (name.contains(kPrinterFiles)) {
            lastOptions = name;
            extracted = zip.ExtractCurrentFile(ToQString(into.GetNativeString()), password);
        }
    }
    if (extracted) job.SetJobOptionsPath(EntryPath(into, lastOptions));
    if (!project.isEmpty()) {
        GPrefDictionary document;
        GPrefTextFormat::ReadDocument(std::string_view(project.constData(), static_cast<std::size_t>(project.size())), nullptr, document);
        job.GetSettingsModule().UpdateWith(document);
    }
}

}  // namespace

std::unique_ptr<GCPTSaveAsProperties> BuildProperties(const GString& connectorName) {
    auto job = std::make_unique<GCPTSaveAsProperties>(connectorName);
    ConnectorRecord record;
    if (connectorName.IsEmpty() || !ConnectorServices::GetConnectorRecord(connectorName, record)) return job;
    ReadArchive(record.ContextFilePath, GCPTLeftOvers::MakeExtractionFolder(), *job);
    job->SetCacheNumber(ConnectorRegistry::GetCacheNumber(record.ApplicationPath));
    return job;
}

bool CanRetrievePDFSettings(const GString& connectorName) {
    ConnectorRecord record;
    if (connectorName.IsEmpty() || !ConnectorServices::GetConnectorRecord(connectorName, record)) return false;
    const GPathName into = GCPTLeftOvers::MakeExtractionFolder();
    Morvale::ZipArchive zip(ToQString(record.ContextFilePath.GetNativeString()));
    for (zip.StartIterate(); !zip.AtEnd(); zip.Next()) {
        if (zip.GetCurrentFileName().contains(kPrinterFiles)) {
            return zip.ExtractCurrentFile(ToQString(into.GetNativeString()), ToQString(ConnectorArchivePassword::Get()));
        }
    }
    return false;
}

}  // namespace GCPTConnectorSettings
