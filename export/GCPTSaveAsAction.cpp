#include "GCPTSaveAsAction.h"

#include <QObject>

#include "GCPTConnectorSettings.h"
#include "GCPTExportPaths.h"
#include "foundation/GLngString.h"
#include "foundation/GStringQt.h"
#include "plugin/GIDCSPMessageKeys.h"

GCPTSaveAsAction::GCPTSaveAsAction() {
    SetMenuTitle(ToGString(QObject::tr("Export to Connector...")));
    SetDialogTitle(ToGString(QObject::tr("Export to Connector")));
    Subscribe(kExportRequest);
}

GCPTSaveAsAction::~GCPTSaveAsAction() { UnSubscribe(kExportRequest); }

void GCPTSaveAsAction::Receive(GMessageID message, GCPTSaveAsProperties& request) {
    if (message != kExportRequest || !IsEnabled()) return;
    request_ = std::make_unique<GCPTSaveAsProperties>(request);
    if (request_->GetConnectorName().IsEmpty()) return;
    NotifyObservers(Execute() ? kExported : kFailed);
}

bool GCPTSaveAsAction::Execute() {
    if (!IsEnabled() || !request_) return false;
    const GString& connectorName = request_->GetConnectorName();
    GPathName folder;
    if (!GCPTExportPaths::MakeExportFolder(connectorName, folder)) {
        // The shared temporary folder holds a folder of our name that is not ours: write nothing there.
        SetErrorMessage(GLngString(GIDCSPMessageKeys::kPluginError)
                            .AddString(GString(u"the export folder ") + folder.GetNativeString() +
                                       GString(u" belongs to another user or is a link"))
                            .GetReadableString());
        return false;
    }
    if (!GCPTConnectorSettings::CanRetrievePDFSettings(connectorName)) {
        SetErrorMessage(GLngString(GIDCSPMessageKeys::kUnableToRetrievePDFSetting).AddString(connectorName).GetReadableString());
        return false;
    }
    bool result = ExportPDF(*request_, folder);
    if (result && request_->GetPluginSettingsView().GetIncludeFilePackage()) {
        result = ExportPackage(pdfPath_.IsEmpty() ? folder : pdfPath_.Parent());
    }
    return result;
}
