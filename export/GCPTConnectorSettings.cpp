/*
 * Reads a Connector's settings archive, named by the Connector's registry record, into an
 * ArchiveContent and turns that into export properties. The free BuildProperties reads the archive
 * on each call. DialogSettings caches one ArchiveContent per Connector and registers itself
 * through gCurrent, so CanRetrievePDFSettings can answer from what the open dialog already
 * extracted. Extraction folders come from the left-over list. They go back when an archive hits
 * the zip reader's limit, when a Connector's archive changes, or when the dialog ends.
 */
#include "GCPTConnectorSettings.h"

#include <QByteArray>
#include <QString>

#include "GCPTLeftOvers.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "foundation/GStringQt.h"
#include "platform/File.h"
#include "prefs/GPrefTextFormat.h"
#include "zip/ZipArchive.h"

namespace GCPTConnectorSettings {
namespace {

const QString kProjectPrefs = QStringLiteral("Project/Project.prefs");
const QString kPrinterFiles = QStringLiteral("PrinterFiles/");

// This is the innermost live DialogSettings; each one remembers the one it replaced in previous_.
DialogSettings* gCurrent = nullptr;

// Joins with a forward slash in the cross-platform form, so entry names keep their zip separators.
GPathName EntryPath(const GPathName& folder, const QString& entry) {
    return GPathName::FromCrossPlatform(folder.GetCrossPlatformString() + GString(u"/") + ToGString(entry));
}

// Walks the entries until both the plug-in settings and an extracted job options file were
// had, into a new left-over folder. An archive past the zip reader's bounds gives nothing,
// and what it extracted goes at once.
ArchiveContent ReadArchive(const GPathName& archive) {
    ArchiveContent content;
    content.archive = archive;
    content.folder = GCPTLeftOvers::MakeExtractionFolder();
    const QString password = ToQString(ConnectorArchivePassword::Get());
    Morvale::ZipArchive zip(ToQString(archive.GetNativeString()));
    QByteArray project;
    QString lastOptions;
    bool extracted = false;
    // lastOptions and extracted follow the most recent PrinterFiles entry, so a later entry
    // replaces an earlier result. The walk ends early only once the project settings are in memory
    // and that latest extraction succeeded.
    for (zip.StartIterate(); !zip.AtEnd() && !(!project.isEmpty() && extracted) && !zip.LimitReached(); zip.Next()) {
        const QString name = zip.GetCurrentFileName();
        if (name == kProjectPrefs) {
            project = zip.ExtractCurrentToMemory(password);
        } else if (name.contains(kPrinterFiles)) {
            lastOptions = name;
            extracted = zip.ExtractCurrentFile(ToQString(content.folder.GetNativeString()), password);
        }
    }
    // Past the limit nothing is kept: jobOptions and settings stay empty even if parts were read,
    // and the folder is removed at once.
    if (zip.LimitReached()) {
        content.error = ToGString(zip.GetLastError());
        GCPTLeftOvers::RemoveLeftOver(content.folder);
        content.folder = GPathName();
        return content;
    }
    if (extracted) content.jobOptions = EntryPath(content.folder, lastOptions);
    else if (!lastOptions.isEmpty()) content.error = ToGString(zip.GetLastError());
    if (!project.isEmpty()) {
        GPrefTextFormat::ReadDocument(std::string_view(project.constData(), static_cast<std::size_t>(project.size())),
                                      nullptr, content.settings);
    }
    return content;
}

std::unique_ptr<GCPTSaveAsProperties> JobOf(const GString& connectorName, const ConnectorRecord& record,
                                            const ArchiveContent& content) {
    auto job = std::make_unique<GCPTSaveAsProperties>(connectorName);
    if (!content.jobOptions.IsEmpty()) job->SetJobOptionsPath(content.jobOptions);
    // This runs even when the archive gave no settings, with an empty dictionary.
    job->GetSettingsModule().UpdateWith(content.settings);
    job->SetCacheNumber(ConnectorRegistry::GetCacheNumber(record.ApplicationPath));
    return job;
}

}  // namespace

std::unique_ptr<GCPTSaveAsProperties> BuildProperties(const GString& connectorName) {
    ConnectorRecord record;
    // With no name or no record, the properties carry only the name and no archive is read.
    if (connectorName.IsEmpty() || !ConnectorServices::GetConnectorRecord(connectorName, record))
        return std::make_unique<GCPTSaveAsProperties>(connectorName);
    return JobOf(connectorName, record, ReadArchive(record.ContextFilePath));
}

DialogSettings::DialogSettings() : previous_(gCurrent) { gCurrent = this; }

DialogSettings::~DialogSettings() {
    // The previous dialog is restored only when this one is still the current one.
    if (gCurrent == this) gCurrent = previous_;
    // Nothing reads them after the dialog: the export ran inside it. Their entries stay for
    // the tool layer's stop, so that an export writes the preference file once.
    for (const auto& [name, content] : read_) {
        if (!content.folder.IsEmpty()) GCPTLeftOvers::RemoveLeftOverKeepingEntry(content.folder);
    }
}

DialogSettings* DialogSettings::Current() { return gCurrent; }

const ArchiveContent* DialogSettings::Find(const GString& connectorName, const GPathName& archive) const {
    const auto found = read_.find(connectorName);
    // The archive path must match too, so a Connector whose record now names another archive is
    // not found.
    return found != read_.end() && found->second.archive == archive ? &found->second : nullptr;
}

std::unique_ptr<GCPTSaveAsProperties> DialogSettings::BuildProperties(const GString& connectorName) {
    ConnectorRecord record;
    if (connectorName.IsEmpty() || !ConnectorServices::GetConnectorRecord(connectorName, record))
        return std::make_unique<GCPTSaveAsProperties>(connectorName);
    const ArchiveContent* content = Find(connectorName, record.ContextFilePath);
    if (!content) {
        // A Connector registered anew with another archive is read anew.
        auto old = read_.find(connectorName);
        if (old != read_.end() && !old->second.folder.IsEmpty()) GCPTLeftOvers::RemoveLeftOver(old->second.folder);
        // Assigning replaces any earlier entry; the pointer taken stays valid because std::map
        // does not move its elements on insertion.
        content = &(read_[connectorName] = ReadArchive(record.ContextFilePath));
    }
    return JobOf(connectorName, record, *content);
}

bool CanRetrievePDFSettings(const GString& connectorName, GString* reason) {
    // The reason is cleared first, so a false answer for a missing record leaves it empty.
    if (reason) *reason = GString();
    ConnectorRecord record;
    if (connectorName.IsEmpty() || !ConnectorServices::GetConnectorRecord(connectorName, record)) return false;
    if (const DialogSettings* dialog = DialogSettings::Current()) {
        if (const ArchiveContent* content = dialog->Find(connectorName, record.ContextFilePath)) {
            // The file is checked again, since it may have been deleted after the dialog extracted
            // it.
            if (!content->jobOptions.IsEmpty() && platform::FileExists(content->jobOptions)) return true;
            if (reason) *reason = content->error;
            return false;
        }
    }
    const GPathName into = GCPTLeftOvers::MakeExtractionFolder();
    Morvale::ZipArchive zip(ToQString(record.ContextFilePath.GetNativeString()));
    // Without a dialog's reading, only the first PrinterFiles entry is tried; on success the new
    // folder stays on the left-over list.
    for (zip.StartIterate(); !zip.AtEnd(); zip.Next()) {
        if (!zip.GetCurrentFileName().contains(kPrinterFiles)) continue;
        if (zip.ExtractCurrentFile(ToQString(into.GetNativeString()), ToQString(ConnectorArchivePassword::Get()))) return true;
        if (reason) *reason = ToGString(zip.GetLastError());
        // The folder is removed only when the limit was reached; after any other failure it stays
        // on the left-over list.
        if (zip.LimitReached()) GCPTLeftOvers::RemoveLeftOver(into);
        return false;
    }
    // When there is no job options entry at all, the answer is false with an empty reason.
    return false;
}

}  // namespace GCPTConnectorSettings
