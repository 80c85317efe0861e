#include "GCPTConnectorSettings.h"

#include <QByteArray>
#include <QString>

#include "GCPTExportPaths.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "foundation/GEncoding.h"
#include "prefs/GPrefTextFormat.h"
#include "zip/ZipArchive.h"

namespace GCPTConnectorSettings {
namespace {

QString ToQString(const GString& text) {
    return QString::fromUtf16(text.Units().data(), static_cast<int>(text.Units().size()));
}

GString FromQString(const QString& text) { return GString(text.toStdU16String()); }

const QString kProjectPrefs = QStringLiteral("Project/Project.prefs");
const QString kPrinterFiles = QStringLiteral("PrinterFiles/");

GPathName EntryPath(const GPathName& folder, const QString& entry) {
    return GPathName::FromCrossPlatform(folder.GetCrossPlatformString() + GString(u"/") + FromQString(entry));
}

}  // namespace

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
        const GString text = DecodeText(std::string_view(project.constData(), static_cast<std::size_t>(project.size())), nullptr);
        GPrefDictionary document;
        GPrefTextFormat::ReadDocumentText(text.Units(), document);
        GPrefMemoryModule& settings = job.GetSettingsModule();
        for (const auto& [group, entries] : document) {
            for (const auto& [key, value] : entries) settings.Set(group, key, value);
        }
    }
}

std::unique_ptr<GCPTSaveAsProperties> BuildProperties(const GString& connectorName) {
    auto job = std::make_unique<GCPTSaveAsProperties>(connectorName);
    ConnectorRecord record;
    if (connectorName.IsEmpty() || !ConnectorServices::GetConnectorRecord(connectorName, record)) return job;
    ReadArchive(record.ContextFilePath, GCPTExportPaths::MakeExtractionFolder(), *job);
    job->SetCacheNumber(ConnectorRegistry::GetCacheNumber(record.ApplicationPath));
    return job;
}

bool CanRetrievePDFSettings(const GString& connectorName) {
    ConnectorRecord record;
    if (connectorName.IsEmpty() || !ConnectorServices::GetConnectorRecord(connectorName, record)) return false;
    const GPathName into = GCPTExportPaths::MakeExtractionFolder();
    Morvale::ZipArchive zip(ToQString(record.ContextFilePath.GetNativeString()));
    for (zip.StartIterate(); !zip.AtEnd(); zip.Next()) {
        if (zip.GetCurrentFileName().contains(kPrinterFiles)) {
            return zip.ExtractCurrentFile(ToQString(into.GetNativeString()), ToQString(ConnectorArchivePassword::Get()));
        }
    }
    return false;
}

}  // namespace GCPTConnectorSettings
