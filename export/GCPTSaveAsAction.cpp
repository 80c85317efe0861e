/*
 * Runs one export per request. Receive keeps a copy of the request, runs Execute and tells
 * observers the outcome. Execute goes in order: it makes the export folder, checks the Connector's
 * PDF settings, runs the subclass's ExportPDF and then, only when the job includes a package,
 * ExportPackage. GCPTCoreErrors::Guard wraps each call so that anything thrown becomes error text.
 * The error text, the cancel flag and the paths set by the steps are the state that GetErrorText,
 * WasCancelled and the path getters read afterwards.
 */
#include "GCPTSaveAsAction.h"

#include <QObject>

#include "GCPTConnectorSettings.h"
#include "GCPTCoreErrors.h"
#include "GCPTExportPaths.h"
#include "foundation/GLngString.h"
#include "foundation/GStringQt.h"
#include "plugin/GIDCSPMessageKeys.h"

GCPTSaveAsAction::GCPTSaveAsAction() {
    SetMenuTitle(ToGString(QObject::tr("&Export to Connector...")));
    SetDialogTitle(ToGString(QObject::tr("Export to Connector")));
    Subscribe(kExportRequest);
}

GCPTSaveAsAction::~GCPTSaveAsAction() { UnSubscribe(kExportRequest); }

void GCPTSaveAsAction::Receive(GMessageID message, GCPTSaveAsProperties& request) {
    if (message != kExportRequest || !IsEnabled()) return;
    // The copy replaces the previous request even when its Connector name is empty; such a request
    // is then neither executed nor notified.
    request_ = std::make_unique<GCPTSaveAsProperties>(request);
    if (request_->GetConnectorName().IsEmpty()) return;
    const bool exported = Execute();
    // A cancel counts only when the export did not succeed; otherwise a false result reports
    // kFailed.
    NotifyObservers(exported ? kExported : WasCancelled() ? kCancelled : kFailed);
}

bool GCPTSaveAsAction::Execute() {
    // Reset first, so a cancel in an earlier export cannot turn a later failure into kCancelled.
    cancelled_ = false;
    if (!IsEnabled() || !request_) return false;
    const GString& connectorName = request_->GetConnectorName();
    GPathName folder;
    GString error;
    // `folder` is captured by reference, so the text names the folder as MakeExportFolder left it.
    const auto folderText = [&](GStringKey key) {
        return GLngString(GIDCSPMessageKeys::kPluginError)
            .AddString(GLngString(key).AddString(folder.GetNativeString()).GetReadableString())
            .GetReadableString();
    };
    if (!GCPTCoreErrors::Guard([&] { return folderText(GIDCSPMessageKeys::kUnableToCreateExportFolder); }, error,
                               [&] { return GCPTExportPaths::MakeExportFolder(connectorName, folder); })) {
        // Without an exception, a folder of the path is not the user's alone: nothing is written there.
        SetErrorMessage(error.IsEmpty() ? folderText(GIDCSPMessageKeys::kExportFolderRefused) : error);
        // `error` is empty when MakeExportFolder returned false without throwing, so the refusal
        // text is used instead.
        return false;
    }
    const auto settingsText = [&] {
        return GLngString(GIDCSPMessageKeys::kUnableToRetrievePDFSetting).AddString(connectorName).GetReadableString();
    };
    GString reason;
    if (!GCPTCoreErrors::Guard(settingsText, error,
                               [&] { return GCPTConnectorSettings::CanRetrievePDFSettings(connectorName, &reason); })) {
        // `reason` holds whatever CanRetrievePDFSettings wrote; StepError builds the message from
        // it when nothing was thrown.
        SetErrorMessage(error.IsEmpty() ? GCPTCoreErrors::StepError(settingsText, reason) : error);
        return false;
    }
    // The steps set their own messages; what the core throws in one is that step's failure.
    const auto step = [&](GStringKey key, auto&& run) {
        const auto stepText = [key] { return GLngString(GIDCSPMessageKeys::kPluginError).AddStringID(key).GetReadableString(); };
        GString thrown;
        if (GCPTCoreErrors::Guard(stepText, thrown, run)) return true;
        // A step that returned false without throwing keeps the message it set itself, or none
        // after a cancel.
        if (!thrown.IsEmpty()) SetErrorMessage(thrown);
        return false;
    };
    if (!step(GIDCSPMessageKeys::kUnableToExecutePDFExport, [&] { return ExportPDF(*request_, folder); })) return false;
    if (!request_->GetPluginSettingsView().GetIncludeFilePackage()) return true;
    // ExportPDF may put the PDF in a subfolder of `folder`, so the package goes beside the PDF
    // once its path is set.
    const GPathName packageFolder = pdfPath_.IsEmpty() ? folder : pdfPath_.Parent();
    return step(GIDCSPMessageKeys::kUnableToExecuteCreatePackage, [&] { return ExportPackage(packageFolder); });
}
