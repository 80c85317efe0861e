/*
 * The dialog side of the export. SelectConnector builds the job for the chosen Connector. Execute
 * sends that job as message 106 to the action it observes, and does nothing until a Connector is
 * selected. On kExported, Notify hands the PDF, and the package when included, to the Connector;
 * on kFailed it shows the action's error text.
 */
#include "GCPTSaveAsTool.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include "GCPTConnectorSettings.h"
#include "GCPTCoreErrors.h"
#include "connector/JobHandOff.h"
#include "foundation/GStringQt.h"
#include "foundation/GUserMessage.h"
#include "plugin/GIDCSPMessageKeys.h"

GCPTSaveAsTool::GCPTSaveAsTool(GCPTSaveAsAction* action, ExportDialogOptions* options)
    : action_(action), options_(options) {
    if (action_) action_->Attach(this);
}

GCPTSaveAsTool::~GCPTSaveAsTool() {
    if (action_) action_->Detach(this);
}

void GCPTSaveAsTool::SelectConnector(const GString& name) {
    // The job names the Connector even when its settings can't be read, so that OK says why.
    properties_ = std::make_unique<GCPTSaveAsProperties>(name);
    // The named job made first stays if BuildProperties throws.
    properties_ = settings_.BuildProperties(name);
}

PluginSettingsView* GCPTSaveAsTool::GetPluginSettingsView() const {
    return properties_ ? &properties_->GetPluginSettingsView() : nullptr;
}

void GCPTSaveAsTool::SetPageRange(const GString& range) {
    if (!properties_) return;
    properties_->SetPageRangeMode(GCPTSaveAsProperties::kPageRange);
    properties_->SetPageRange(range);
}

void GCPTSaveAsTool::Execute() {
    if (properties_) GSignalT<GCPTSaveAsProperties>::Send(GCPTSaveAsAction::kExportRequest, *properties_);
}

void GCPTSaveAsTool::Notify(GSubjectT<int>& subject, const int& code) {
    // Ignores subjects other than its own action.
    if (!action_ || &subject != static_cast<GSubjectT<int>*>(action_)) return;
    if (code == GCPTSaveAsAction::kExported) HandOver();
    if (code == GCPTSaveAsAction::kFailed) ShowError(action_->GetErrorText());
    // kCancelled: the user stopped it in the host, who needs no message and no hand-off.
}

void GCPTSaveAsTool::HandOver() {
    if (!properties_) return;
    const GString& connector = properties_->GetConnectorName();
    // The tool's own job is the one it sent, so this flag matches what the action exported.
    const bool includePackage = properties_->GetPluginSettingsView().GetIncludeFilePackage();
    const GString package =
        includePackage ? PackageJobText(action_->GetPackagePath(), properties_->GetCacheNumber()) : GString();
    // RunOrShow gets the text asking the user to launch the Connector manually as its failure
    // message.
    GCPTCoreErrors::RunOrShow([] { return GStringPool::GetString(GIDCSPMessageKeys::kLaunchConnectorManually); }, [&] {
        // && means the package is handed off only after the PDF hand-off succeeds.
        return JobHandOff::HandOff(connector, action_->GetPDFPath()) &&
               (!includePackage || JobHandOff::HandOff(connector, GPathName(package)));
    });
}

GString GCPTSaveAsTool::PackageJobText(const GPathName& package, std::int32_t cacheNumber) {
    const GString path = package.GetCrossPlatformString();
    // Cache number 0 or 637639 gives the plain cross-platform path; 666 or 637640 gives a file URL
    // with the query isinddpkg=true, fully encoded.
    if (cacheNumber <= 637639 && cacheNumber != 666) return path;
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(ToQString(path), QUrl::DecodedMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("isinddpkg"), QStringLiteral("true"));
    url.setQuery(query);
    return ToGString(url.toString(QUrl::FullyEncoded));
}

void GCPTSaveAsTool::ShowError(const GString& text) const { GCPTCoreErrors::ShowError(text); }
