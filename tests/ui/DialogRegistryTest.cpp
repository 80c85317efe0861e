// The dialog reads the registry once when it opens and keeps what it read until it closes,
// its way out included.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "connector/ConnectorRegistry.h"
#include "export/GCPTSaveAsAction.h"
#include "export/GCPTSaveAsTool.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPreferences.h"
#include "ui/GCSPUSaveAsQuillaretPDFDialog.h"
#include "widgets/GQUILayer.h"

namespace {

class NoAction : public GCPTSaveAsAction {
public:
    bool ExportPDF(GCPTSaveAsProperties&, const GPathName&) override { return false; }
    bool ExportPackage(const GPathName&) override { return false; }
};

class DialogRegistry : public testing::Test {
protected:
    void SetUp() override {
        mrvtest::QtApp();
        GPreferences::SetPrefModule(
            kUserModule, new GPrefFileModule(mrvtest::TestFolder().Child("DovanixPlugins.pref"), GEncoding::UTF16()), true);
        GQUILayer::Initialize();
        RegisterPluginMessages();
        action_.SetEnabled(true);
        for (int key = 0; key <= 5; ++key) options_.Set(key, true);  // a document's: the package offered
    }
    void TearDown() override {
        GQUILayer::Finalize();
        GPreferences::RemovePrefModule(kUserModule);
    }
    // Through the companion, as the user's machine gets its Connectors.
    static void Register(const std::string& name) {
        const GPathName jobOptions = mrvtest::TestFolder().Child(GString::FromUtf8(name + ".joboptions"));
        mrvtest::WriteFile(jobOptions, "<< >>\n");
        const mrvtest::ToolResult r = mrvtest::RunTool(
            MRV_COMPANION, {"connector", "add", name, "--pdf-settings", name, "--joboptions", jobOptions.ToUtf8()});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    static GBuffer GroupOf(const std::string& name) {
        ConnectorRecord record;
        GString identifier;
        EXPECT_TRUE(ConnectorRegistry().GetRecord(GString::FromUtf8(name), record));
        EXPECT_TRUE(ConnectorRegistry::GetSettingsIdentifier(record.ContextFilePath, identifier));
        return GBuffer(identifier.ToUtf8());
    }

    NoAction action_;
    ExportDialogOptions options_;
};

TEST_F(DialogRegistry, ARegistryChangedUnderTheOpenDialogLeavesWhatItShowsAndForgetsOnItsWayOut) {
    Register("Listed");
    const GBuffer group = GroupOf("Listed");
    GCPTSaveAsTool tool(&action_, &options_);
    GCSPUSaveAsQuillaretPDFDialog dialog(GString::FromAscii("Export to Connector"), &tool);
    dialog.show();
    ASSERT_TRUE(GPreferences::Has(kUserModule, group, GBuffer("IncludeFilePackageChecked")));
    // The companion drops every Connector while the dialog is open.
    std::filesystem::remove(ConnectorRegistry::GetRegistryFilePath().ToUtf8());
    dialog.OnExit();
    // The dialog listed it: its package choice is no choice of a gone Connector.
    EXPECT_TRUE(GPreferences::Has(kUserModule, group, GBuffer("IncludeFilePackageChecked")));
}

}  // namespace
