#pragma once

#include <memory>

#include "ExportDialogOptions.h"
#include "GCPTConnectorSettings.h"
#include "GCPTSaveAsAction.h"

// Sits between the export dialog and the action for one dialog: builds the job for the
// chosen Connector, sends the export request, and when the action reports success hands
// the PDF, then the package, to the companion application. Failures are shown through the
// user-message service under the title "Export to Connector error". Only SelectConnector
// throws; the export and the hand-off report their failures as messages.
class GCPTSaveAsTool : public GObserverT<int> {
public:
    // Attaches to the action's outcome reports. Neither argument is owned.
    GCPTSaveAsTool(GCPTSaveAsAction* action, ExportDialogOptions* options);
    ~GCPTSaveAsTool() override;

    // Codes of its own action: 11 hands the results over, 12 shows the action's error.
    void Notify(GSubjectT<int>& subject, const int& code) override;

    // Replaces the job by a new one built for the Connector: its record, its settings
    // archive (job options extracted, plug-in settings read; once per Connector for the
    // tool's life, which is the dialog's) and its cache number. Throws what reading the
    // settings throws; the job then names the Connector and nothing else.
    void SelectConnector(const GString& name);
    // The current job, or null before a Connector was chosen.
    GCPTSaveAsProperties* GetProperties() const { return properties_.get(); }
    // The plug-in settings of the current job; null without one.
    PluginSettingsView* GetPluginSettingsView() const;
    ExportDialogOptions* GetOptions() const { return options_; }
    GCPTSaveAsAction* GetAction() const { return action_; }
    // Page range mode 1 with the text.
    void SetPageRange(const GString& range);

    // Sends the export request for the current job; returns when export and hand-off are over.
    void Execute();

    // The path text a package is handed over as: its cross-platform path, or for a Connector
    // whose cache number is above 637639 or is 666 a "file" URL with "isinddpkg=true".
    static GString PackageJobText(const GPathName& package, std::int32_t cacheNumber);

private:
    void HandOver();
    void ShowError(const GString& text) const;

    GCPTConnectorSettings::DialogSettings settings_;
    std::unique_ptr<GCPTSaveAsProperties> properties_;
    GCPTSaveAsAction* action_;
    ExportDialogOptions* options_;
};
