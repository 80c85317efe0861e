// The plug-in library as the host meets it: loaded from the plug-ins folder by the host
// stand-in, started, used for a whole session and shut down.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLibrary>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "foundation/GFileSystemBase.h"
#include "host/Host.h"
#include "platform/System.h"
#include "prefs/GPrefFileModule.h"

namespace {

namespace fs = std::filesystem;

constexpr ActionID kDocumentAction = 0x198C04;
constexpr ActionID kBookAction = 0x198C06;

class PlugInLibraryTest : public testing::Test {
protected:
    void Start(const char* lang) {
        mrvtest::QtApp();
        platform::SetEnvironment("MRV_LANGUAGE", lang);
        host::Host::Options options;
        options.plugins = QStringLiteral(MRV_PLUGINS_DIR);
        host_ = std::make_unique<host::Host>(options);
        const QStringList problems = host_->LoadPlugIns();
        ASSERT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }
    void TearDown() override {
        if (host_) host_->Shutdown();
        host_.reset();
    }
    void Open(const char* name) {
        QString error;
        ASSERT_TRUE(host_->Open(QStringLiteral(MRV_SAMPLES_DIR "/") + QLatin1String(name), &error)) << error.toStdString();
    }
    // Performs the menu item while `step` runs every 20 ms on what is modal then, until it
    // answers true. Answers whether it did.
    bool PerformWith(const char* path, const std::function<bool(QWidget*)>& step) {
        QTimer timer;
        bool done = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!done) done = step(QApplication::activeModalWidget());
        });
        timer.start(20);
        EXPECT_EQ(host_->PerformMenu(QString::fromUtf8(path)), host::Host::MenuResult::Performed);
        return done;
    }
    static GPathName PrefsFolder() {
        return GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).Child("Dovanix_CC2020_64_InDesign");
    }

    std::unique_ptr<host::Host> host_;
};

TEST_F(PlugInLibraryTest, OnlyGetPlugInIsExported) {
    QLibrary library(QStringLiteral(MRV_PLUGINS_DIR "/DovanixExportToConnector.so"));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    EXPECT_NE(library.resolve("GetPlugIn"), nullptr);
    // The layers, the foundation's pool and the widget library's layer stay the plug-in's own.
    for (const char* symbol : {"_ZN12GIDCSPLayersC1Ev", "_ZN11GStringPool9GetStringEj", "_ZN9GQUILayer10InitializeEv",
                               "_Z22RegisterPluginMessagesv"})
        EXPECT_EQ(library.resolve(symbol), nullptr) << symbol;
}

TEST_F(PlugInLibraryTest, AWholeSessionMakesItsFilesAndReleasesEveryReference) {
    Start("C.UTF-8");
    // The startup service registered the commands; the resources added About.
    ASSERT_NE(host_->GetRuntime().FindAction(kDocumentAction), nullptr);
    ASSERT_NE(host_->GetRuntime().FindAction(kBookAction), nullptr);

    ASSERT_EQ(host_->PerformMenu(QStringLiteral("Help/About Dovanix Export to Connector...")),
              host::Host::MenuResult::Performed);
    ASSERT_FALSE(host_->Alerts().empty());
    const QString about = host_->Alerts().back().text;
    for (const char* part : {"Dovanix Export to Connector", "Morvale", "1.0.0"})
        EXPECT_TRUE(about.contains(QLatin1String(part))) << about.toStdString();
    // The component's start made the plug-in's preference folder.
    EXPECT_TRUE(fs::is_directory(mrvtest::NativePath(PrefsFolder())));

    Open("Brochure.lhd");
    Open("Travels.lhb");
    for (const char* path : {"File/Export to Connector...", "Book/Export to Connector..."}) {
        const bool cancelled = PerformWith(path, [&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog) return false;
            // The host is held in a modal state while the dialog is open.
            EXPECT_EQ(host_->GetRuntime().ModalStates().size(), 1u);
            dialog->reject();
            return true;
        });
        EXPECT_TRUE(cancelled) << path;
        EXPECT_TRUE(host_->GetRuntime().ModalStates().empty());
    }
    host_->Shutdown();
    EXPECT_TRUE(host_->ReferenceLeaks().empty());
    for (const std::string& leak : host_->ReferenceLeaks()) ADD_FAILURE() << leak;
}

TEST_F(PlugInLibraryTest, GermanMenuDialogAndExportError) {
    // A Connector, but no companion application running to take the job.
    const GPathName jobOptions = mrvtest::TestFolder().Child("Proof.joboptions");
    mrvtest::WriteFile(jobOptions, "<< /CompatibilityLevel 1.6 >> setdistillerparams\n");
    const mrvtest::ToolResult added = mrvtest::RunTool(
        MRV_COMPANION, {"connector", "add", "Proof", "--pdf-settings", "[Proof]", "--joboptions", jobOptions.ToUtf8()});
    ASSERT_EQ(added.code, 0) << added.err;

    Start("de_DE.UTF-8");
    Open("Brochure.lhd");
    host_->GetRuntime().UpdateActionStates();
    EXPECT_EQ(host_->GetRuntime().FindAction(kDocumentAction)->name.toStdString(), "&An Connector exportieren...");

    QString dialogTitle, packageText, cancelText;
    bool accepted = false;
    PerformWith("File/An Connector exportieren...", [&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || qobject_cast<QMessageBox*>(modal)) return false;
        if (accepted) {  // still open after the failed export
            dialog->reject();
            return true;
        }
        dialogTitle = dialog->windowTitle();
        // The texts as read, without the "&" of their mnemonics.
        const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (plain(box->text()).startsWith(QStringLiteral("Dateipaket"))) packageText = plain(box->text());
        cancelText = plain(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text());
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        if (!ok || !ok->isEnabled()) return false;  // the Connector's settings are still being read
        accepted = true;
        ok->click();  // the export runs in here, up to its error box
        return false;
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(dialogTitle.toStdString(), "An Connector exportieren");
    EXPECT_EQ(packageText.toStdString(), "Dateipaket einschließen");
    EXPECT_EQ(cancelText.toStdString(), "Abbrechen");  // Qt's own button, from the plug-in's translation
    // The headless host answered the plug-in's message box and kept what it said.
    ASSERT_FALSE(host_->Alerts().empty());
    EXPECT_EQ(host_->Alerts().back().title.toStdString(), "Fehler beim Exportieren an Connector");
    EXPECT_EQ(host_->Alerts().back().text.toStdString(),
              "Der Connector kann nicht automatisch gestartet werden. Starten Sie den Connector manuell und "
              "versuchen Sie es erneut.");
    // The choice was remembered in the plug-in's own preference file, saved in UTF-16 at the stop.
    host_->Shutdown();
    const GPathName prefs = PrefsFolder().Child("DovanixPlugins.pref");
    const std::string bytes = mrvtest::ReadFile(prefs);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    GPrefFileModule saved(prefs, GEncoding::UTF16());
    EXPECT_EQ(saved.Get("CSPluginUI", "LastSelectedPDFSetting"), GString(u"Proof"));
}

}  // namespace
