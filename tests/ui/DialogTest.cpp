/*
 * Drives the export-to-Connector dialog with Qt Test input and checks what it lists, what it
 * stores in preferences, what it hands to the export action and which messages it shows.
 * Connectors are registered through the companion tool before the dialog is opened. The fixture
 * installs a file-backed user preference module, the UI layer, the plug-in messages and a message
 * recorder, and TearDown undoes them in reverse. Open builds a new tool and dialog over copied
 * options each time. StoredPref flushes and rereads the preference file, so checks see what was
 * saved, not only what is in memory.
 */
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLayout>
#include <QScrollBar>
#include <QTranslator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "connector/ConnectorRegistry.h"
#include "export/GCPTSaveAsAction.h"
#include "export/GCPTSaveAsTool.h"
#include "foundation/GUserMessage.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPrefTextFormat.h"
#include "prefs/GPreferences.h"
#include "ui/GCSPUSaveAsQuillaretPDFDialog.h"
#include "ui/GCUSPDFSettingsAdjWdt.h"
#include "widgets/GQUICollapsibleFrame.h"
#include "widgets/GQUILayer.h"
#include "widgets/GQUIListComboBox.h"
#include "widgets/GQUIMnemonics.h"

namespace {

// Keeps what the dialog and the tool would show.
class RecordedMessages : public GUserMessage {
public:
    // Each kind of message is recorded the same way, as "title: text".
    void ShowInfoMessage(const GString& title, const GString& text) override { Add(title, text); }
    void ShowErrorMessage(const GString& title, const GString& text) override { Add(title, text); }
    // Answers every warning with false without asking.
    bool ShowWarningMessage(const GString& title, const GString& text) override { Add(title, text); return false; }
    std::vector<std::string> shown;

private:
    // The joined format is what the tests compare against, for example "Export to Connector error:
    // nothing made in tests".
    void Add(const GString& title, const GString& text) { shown.push_back(title.ToUtf8() + ": " + text.ToUtf8()); }
};

// An action that records the request and makes nothing.
class RecordingAction : public GCPTSaveAsAction {
public:
    // Sets an error and fails, so the tool's error path runs and the recorder gets that error.
    // Tests still read the request through GetRequest.
    bool ExportPDF(GCPTSaveAsProperties&, const GPathName&) override {
        SetErrorMessage(GString::FromAscii("nothing made in tests"));
        return false;
    }
    bool ExportPackage(const GPathName&) override { return false; }
};

// A Connector to register: its name, the PDF settings text the list shows, and optional plug-in
// settings as key/value pairs.
struct Connector {
    std::string name, pdfSettings;
    std::vector<std::pair<std::string, std::string>> pluginSettings;
};

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        mrvtest::QtApp();
        // The path is kept so StoredPref can reopen the same file.
        prefsFile_ = mrvtest::TestFolder().Child("DovanixPlugins.pref");
        GPreferences::SetPrefModule(kUserModule, new GPrefFileModule(prefsFile_, GEncoding::UTF16()), true);
        GQUILayer::Initialize();
        RegisterPluginMessages();
        // The previous message instance is kept so TearDown can put it back.
        previous_ = GUserMessage::SetInstance(&messages_);
        action_.SetEnabled(true);
    }
    void TearDown() override {
        // The dialog was built with a pointer to the tool, so it is destroyed first.
        dialog_.reset();
        tool_.reset();
        GUserMessage::SetInstance(previous_);
        GQUILayer::Finalize();
        GPreferences::RemovePrefModule(kUserModule);
    }

    // Registers through the companion application, as the user's machine gets its Connectors.
    void Register(const Connector& c) {
        const GPathName folder = mrvtest::TestFolder();
        const GPathName jobOptions = folder.Child(GString::FromUtf8(c.name + ".joboptions"));
        // Every Connector gets a small job options file, which is passed to the companion.
        mrvtest::WriteFile(jobOptions, "<< /ColorConversionStrategy /LeaveColorUnchanged >>\n");
        std::vector<std::string> args = {"connector", "add", c.name, "--pdf-settings", c.pdfSettings,
                                         "--joboptions", jobOptions.ToUtf8()};
        // Plug-in settings are written only when there are some. They go as a UTF-16 preference
        // document under "PluginSettings", and its path is passed with --plugin-settings.
        if (!c.pluginSettings.empty()) {
            GPrefDictionary document;
            for (const auto& [key, value] : c.pluginSettings) document["PluginSettings"][key] = GString::FromUtf8(value);
            const GPathName file = folder.Child(GString::FromUtf8(c.name + ".prefs"));
            mrvtest::WriteFile(file, GPrefTextFormat::WriteDocument(document, *GEncoding::UTF16()).Bytes());
            args.push_back("--plugin-settings");
            args.push_back(file.ToUtf8());
        }
        const mrvtest::ToolResult r = mrvtest::RunTool(MRV_COMPANION, args);
        // A failing ASSERT here ends only this helper, not the calling test; the companion's error
        // output is attached to the failure.
        ASSERT_EQ(r.code, 0) << r.err;
    }

    // The options are copied into options_, which the tool points at, so they outlive the call.
    void Open(ExportDialogOptions options = DocumentOptions()) {
        options_ = options;
        tool_ = std::make_unique<GCPTSaveAsTool>(&action_, &options_);
        dialog_ = std::make_unique<GCSPUSaveAsQuillaretPDFDialog>(GString::FromAscii("Export to Connector"), tool_.get());
        dialog_->show();
    }
    // Every option key from 0 through 5 is set, as for a document export. Tests clear single keys
    // from this set.
    static ExportDialogOptions DocumentOptions() {
        ExportDialogOptions o;
        for (int key = 0; key <= 5; ++key) o.Set(key, true);
        return o;
    }

    template <class T>
    T* Find(const char* name) {
        // Widgets are found by object name.
        T* w = dialog_->findChild<T*>(QLatin1String(name));
        // A missing widget records a failure that names it, but the function still returns,
        // possibly null.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox* List() { return Find<QComboBox>("pdfSettingsCombo"); }
    QCheckBox* Package() { return Find<QCheckBox>("includeFilePackageCheck"); }
    QPushButton* Ok() { return Find<QPushButton>("okButton"); }
    // Only the rows the combo box holds right now, in its order, so a filter's effect shows here.
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (int i = 0; i < List()->count(); ++i) items.push_back(List()->itemText(i).toStdString());
        return items;
    }
    // The preference file as it is on disk after the plug-in's changes were saved.
    std::string StoredPref(const char* group, const char* key) {
        // Flushing first makes the file on disk hold the in-memory changes. "<missing>" tells an
        // absent key apart from an empty value.
        GPreferences::FlushPrefs();
        const GPrefFileModule file(prefsFile_, GEncoding::UTF16());
        return file.Has(group, key) ? file.Get(group, key).ToUtf8() : "<missing>";
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A check box toggled from the keyboard.
    void Toggle(QAbstractButton* box) {
        // Focus first, so the Space key reaches the box as it would for a keyboard user.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }

    GPathName prefsFile_;
    RecordedMessages messages_;
    GUserMessage* previous_ = nullptr;
    RecordingAction action_;
    ExportDialogOptions options_;
    std::unique_ptr<GCPTSaveAsTool> tool_;
    std::unique_ptr<GCSPUSaveAsQuillaretPDFDialog> dialog_;
};

// UserSettings "true" lets the options and the package box show; IncludeFilePackage "true" is the
// package default.
const std::vector<std::pair<std::string, std::string>> kAdjustable = {{"UserSettings", "true"},
                                                                       {"IncludeFilePackage", "true"}};

// "Second" is registered before "First", but items sort by their settings text, so "A" comes
// before "B".
TEST_F(DialogTest, ListIsSortedAndTheLastChoiceIsRestored) {
    Register({"Second", "B", {}});
    Register({"First", "A", {}});
    struct Case {
        const char* stored;
        const char* selected;
    };
    // A stored name with no Connector, "Nobody", falls back to the first item, "A".
    for (const Case& c : {Case{"Second", "B"}, Case{"Nobody", "A"}, Case{"First", "A"}}) {
        SCOPED_TRACE(c.stored);
        GPreferences::Set(kUserModule, "CSPluginUI", "LastSelectedPDFSetting", GString::FromAscii(c.stored));
        Open();
        EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(List()->currentText().toStdString(), c.selected);
        // The item data is the Connector's name, not the text shown.
        EXPECT_EQ(List()->currentData().toString().toStdString(), c.selected == std::string("A") ? "First" : "Second");
    }
    // Choosing stores the Connector's name at once.
    List()->setFocus();
    // The last case left "A" (First) selected, so Down moves to "B" and stores "Second".
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(StoredPref("CSPluginUI", "LastSelectedPDFSetting"), "Second");
    // Nothing in the sequence may show a message.
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DialogTest, NoConnectorDisablesOkAndCancelStillWorks) {
    Open();
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Find<QLabel>("statusLabel")->text(), QStringLiteral("No PDF Settings found"));
    EXPECT_FALSE(Ok()->isEnabled());
    EXPECT_FALSE(Find<QWidget>("optionsSection")->isVisible());
    EXPECT_FALSE(Package()->isVisible());
    // The key is stored with an empty value, not left absent.
    EXPECT_EQ(StoredPref("CSPluginUI", "LastSelectedPDFSetting"), "");
    Click(Find<QPushButton>("cancelButton"));
    // Cancel still rejects and hides the dialog while OK is disabled.
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog_->isVisible());
}

TEST_F(DialogTest, AConnectorWithoutANameIsNamedAsMissing) {
    Register({"Named", "Proof", {}});
    ConnectorRecord record;
    record.IsPlugin = true;
    // A record with an empty name, added directly and marked as a plug-in.
    ConnectorRegistry().AddRecord(GString(), record);
    Open();
    // The nameless record is not listed; one error names it with an empty string.
    EXPECT_EQ(Items(), (std::vector<std::string>{"Proof"}));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0],
              "Export as Quillaret PDF Error: PDF settings are missing for . Launch the Connector manually and try again.");
}

// The first open stores the Connector's default under its settings identifier. A toggle stores the
// new value at once, and the next open shows the stored value instead of the default.
TEST_F(DialogTest, PackageChoiceTakesTheDefaultOnceThenTheStoredChoice) {
    Register({"Packer", "Pack", kAdjustable});
    Open();
    ASSERT_EQ(List()->count(), 1);
    EXPECT_TRUE(Package()->isVisible());
    EXPECT_TRUE(Package()->isChecked());
    GString identifier;
    ConnectorRecord record;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString::FromAscii("Packer"), record));
    ASSERT_TRUE(ConnectorRegistry::GetSettingsIdentifier(record.ContextFilePath, identifier));
    const std::string group = identifier.ToUtf8();
    EXPECT_EQ(StoredPref(group.c_str(), "IncludeFilePackageChecked"), "true");

    // Stored on toggle, before OK or Cancel.
    Toggle(Package());
    EXPECT_EQ(StoredPref(group.c_str(), "IncludeFilePackageChecked"), "false");
    Click(Find<QPushButton>("cancelButton"));
    Open();
    EXPECT_FALSE(Package()->isChecked());  // the stored choice wins over the Connector's default
    EXPECT_EQ(StoredPref(group.c_str(), "IncludeFilePackageChecked"), "false");
}

TEST_F(DialogTest, WithoutUserSettingsOptionsAndPackageAreHiddenAndTheDefaultIsUsed) {
    // UserSettings "false" hides the choices, yet the Connector's IncludeFilePackage default still
    // reaches the request.
    Register({"Fixed", "Fixed", {{"UserSettings", "false"}, {"IncludeFilePackage", "true"}}});
    Open();
    EXPECT_FALSE(Find<QWidget>("optionsSection")->isVisible());
    EXPECT_FALSE(Package()->isVisible());
    Click(Ok());
    ASSERT_NE(action_.GetRequest(), nullptr);
    EXPECT_TRUE(action_.GetRequest()->GetPluginSettingsView().GetIncludeFilePackage());
}

// A page case: whether the range stays chosen, what is typed, the expected mode (0 all pages, 1
// range) and the range text handed over.
struct PagesCase {
    const char* what;
    bool range;
    const char* typed;
    int mode;
    const char* handed;
};

TEST_F(DialogTest, PageRangeIsHandedOverOnlyWhileRangeIsChecked) {
    Register({"Pages", "Pages", kAdjustable});
    const PagesCase cases[] = {
        {"all pages", false, "1-5", 0, ""},
        {"a range", true, "1-5,8,11-13", 1, "1-5,8,11-13"},
        {"blanks and letters cannot be typed", true, "1 - 5a", 1, "1-5"},
        {"an empty range", true, "", 1, ""},
    };
    for (const PagesCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        auto* edit = Find<QLineEdit>("pageRangeEdit");
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_TRUE(Find<QRadioButton>("allPagesRadio")->isChecked());
        Click(Find<QRadioButton>("rangePagesRadio"));
        EXPECT_TRUE(edit->isEnabled());
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // For the all-pages case the range is typed first and then left. The edit turns disabled
        // and an empty range is handed over.
        if (!c.range) Click(Find<QRadioButton>("allPagesRadio"));
        EXPECT_EQ(edit->isEnabled(), c.range);
        Click(Ok());
        EXPECT_EQ(dialog_->result(), QDialog::Accepted);
        ASSERT_NE(action_.GetRequest(), nullptr);
        EXPECT_EQ(action_.GetRequest()->GetPageRangeMode(), c.mode);
        EXPECT_EQ(action_.GetRequest()->GetPageRange().ToUtf8(), c.handed);
    }
}

struct UnfinishedCase {
    const char* what;
    const char* typed;
    // Return in the edit is expected to act as OK.
    bool byReturn;  // OK by the Return key rather than a click
    const char* finish;
};

// The host would read "3-" as running to the last page; the dialog asks instead of guessing.
TEST_F(DialogTest, AnUnfinishedRangeKeepsTheDialogOpenAndSaysSo) {
    Register({"Pages", "Pages", kAdjustable});
    const UnfinishedCase cases[] = {
        {"an open end", "3-", false, "5"},
        {"a trailing comma", "1,", false, "4"},
        {"after a whole range, by Return", "1-2,7-", true, "9"},
    };
    for (const UnfinishedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        auto* edit = Find<QLineEdit>("pageRangeEdit");
        auto* status = Find<QLabel>("statusLabel");
        // The baseline count of messages. An export attempt would add the tool's error, so an
        // unchanged count shows no export was tried.
        const std::size_t exports = messages_.shown.size();  // each export here ends in the tool's error
        Click(Find<QRadioButton>("rangePagesRadio"));
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        if (c.byReturn)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            Click(Ok());
        // The dialog stays open with a status line that quotes the typed text.
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_NE(dialog_->result(), QDialog::Accepted);
        EXPECT_EQ(status->text().toStdString(),
                  "The page range \"" + std::string(c.typed) + "\" is unfinished: end it with a page number.");
        EXPECT_EQ(messages_.shown.size(), exports);

        // Typing the finish clears the status. The range then handed over is the two joined, for
        // example "3-" plus "5" gives "3-5".
        QTest::keyClicks(edit, QString::fromLatin1(c.finish));
        EXPECT_TRUE(status->text().isEmpty());
        Click(Ok());
        EXPECT_EQ(dialog_->result(), QDialog::Accepted);
        ASSERT_NE(action_.GetRequest(), nullptr);
        EXPECT_EQ(action_.GetRequest()->GetPageRange().ToUtf8(), std::string(c.typed) + c.finish);
    }
}

TEST_F(DialogTest, BookExportDisablesThePageControls) {
    Register({"Book", "Book", kAdjustable});
    ExportDialogOptions book = DocumentOptions();
    // Clearing kEnablePageRange gives a book export: all three page controls are disabled.
    book.Set(ExportDialogOptions::kEnablePageRange, false);
    Open(book);
    EXPECT_TRUE(Find<QRadioButton>("allPagesRadio")->isChecked());
    for (const char* name : {"allPagesRadio", "rangePagesRadio", "pageRangeEdit"})
        EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    // A click on the disabled radio changes nothing.
    Click(Find<QRadioButton>("rangePagesRadio"));
    EXPECT_TRUE(Find<QRadioButton>("allPagesRadio")->isChecked());
}

TEST_F(DialogTest, OptionsHideTheirControls) {
    Register({"Opts", "Opts", kAdjustable});
    // Each option key paired with a control it hides; kShowMarkWeight covers both the combo and
    // its label.
    const std::pair<int, const char*> cases[] = {
        {ExportDialogOptions::kShowSlugArea, "slugAreaCheck"},
        {ExportDialogOptions::kShowPrintSpreads, "printSpreadsCheck"},
        {ExportDialogOptions::kShowBleedMark, "bleedMarkCheck"},
        {ExportDialogOptions::kShowMarkWeight, "weightCombo"},
        {ExportDialogOptions::kShowMarkWeight, "weightLabel"},
        {ExportDialogOptions::kShowFilePackage, "includeFilePackageCheck"},
    };
    for (const auto& [key, name] : cases) {
        SCOPED_TRACE(name);
        ExportDialogOptions options = DocumentOptions();
        options.Set(key, false);
        Open(options);
        // The collapsible frame is opened so the control could be visible at all.
        QTest::mouseClick(Find<QWidget>(GQUICollapsibleFrame::kButtonName), Qt::LeftButton);
        EXPECT_FALSE(Find<QWidget>(name)->isVisible());
        // Reopening with every option set shows the control again, so only the cleared key hid it.
        Open(DocumentOptions());
        QTest::mouseClick(Find<QWidget>(GQUICollapsibleFrame::kButtonName), Qt::LeftButton);
        EXPECT_TRUE(Find<QWidget>(name)->isVisible());
    }
}

TEST_F(DialogTest, OptionsStartCollapsedAndTheAdjustmentsReachTheJob) {
    // Starts with BleedNotSet and Trim "false" and gives no IncludeFilePackage.
    Register({"Adjust", "Adjust", {{"UserSettings", "true"}, {"BleedChoice", "BleedNotSet"}, {"Trim", "false"}}});
    Open();
    auto* section = Find<QWidget>("optionsSection");
    auto* adjustments = Find<QWidget>("pdfSettingsAdjustments");
    EXPECT_TRUE(section->isVisible());
    EXPECT_FALSE(adjustments->isVisible());
    // The collapsed size, to show that expanding grows the dialog.
    const QSize collapsed = dialog_->size();
    QTest::mouseClick(Find<QWidget>(GQUICollapsibleFrame::kButtonName), Qt::LeftButton);
    EXPECT_TRUE(adjustments->isVisible());
    EXPECT_GT(dialog_->size().height(), collapsed.height());

    // Toggling bleedCheck and cropCheck turns the request's bleed choice into kBleedValueSet and
    // Trim into true. The package stays false because the Connector gave no default.
    for (const char* name : {"bleedCheck", "cropCheck"}) Toggle(Find<QCheckBox>(name));
    Click(Ok());
    ASSERT_NE(action_.GetRequest(), nullptr);
    const PluginSettingsView& view = action_.GetRequest()->GetPluginSettingsView();
    EXPECT_EQ(view.GetBleedChoice(), PluginSettingsView::kBleedValueSet);
    EXPECT_TRUE(view.GetTrim());
    EXPECT_FALSE(view.GetIncludeFilePackage());
    // The fake action failed: the tool showed its error.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0], "Export to Connector error: nothing made in tests");
}

// Alt held turns OK into Remove. A click carrying Alt unlists the selected Connector, here the
// stored "Drop": its record stays but IsPlugin becomes false. The dialog stays open and nothing is
// exported.
TEST_F(DialogTest, AltTurnsOkIntoRemoveWhichTakesTheConnectorOffTheList) {
    Register({"Keep", "Keep", {}});
    Register({"Drop", "Drop", {}});
    GPreferences::Set(kUserModule, "CSPluginUI", "LastSelectedPDFSetting", GString::FromAscii("Drop"));
    Open();
    QTest::keyPress(dialog_.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(Ok()->text(), QStringLiteral("Remove"));
    EXPECT_EQ(dialog_->GetMode(), GCSPUSaveAsQuillaretPDFDialog::kRemoveMode);
    QTest::mouseClick(Ok(), Qt::LeftButton, Qt::AltModifier);  // a click carries the keys held
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(Items(), (std::vector<std::string>{"Keep"}));
    ConnectorRecord record;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString::FromAscii("Drop"), record));
    EXPECT_FALSE(record.IsPlugin);
    EXPECT_EQ(action_.GetRequest(), nullptr);  // nothing exported

    // Removing the last one leaves the empty state: no items, the status text and OK disabled.
    QTest::mouseClick(Ok(), Qt::LeftButton, Qt::AltModifier);  // the last one
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Find<QLabel>("statusLabel")->text(), QStringLiteral("No PDF Settings found"));
    EXPECT_FALSE(Ok()->isEnabled());
    // Releasing Alt brings back the normal mode and text, and the dialog is still open.
    QTest::keyRelease(dialog_.get(), Qt::Key_Alt);
    EXPECT_EQ(Ok()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog_->GetMode(), GCSPUSaveAsQuillaretPDFDialog::kNormalMode);
    EXPECT_TRUE(dialog_->isVisible());
}

struct RemoveModeCase {
    const char* what;
    // Runs after Alt was pressed on the list and before Enter, with the dialog and a second
    // window.
    std::function<void(QWidget* dialog, QWidget* elsewhere)> between;  // after Alt was pressed
    Qt::KeyboardModifiers enterWith;
    bool removes;
};

// Remove mode follows the key itself: whatever ends the hold or takes the keys elsewhere ends it.
TEST_F(DialogTest, RemoveModeFollowsTheRealAltKey) {
    // Only the last case, Enter while Alt alone is still held, may remove. A release the dialog
    // never saw, a release in another window, or Alt used with a mnemonic letter all end remove
    // mode.
    const RemoveModeCase cases[] = {
        {"Alt released in another window, then Enter",
         [](QWidget* dialog, QWidget* elsewhere) {
             QApplication::setActiveWindow(elsewhere);
             QTest::keyRelease(elsewhere, Qt::Key_Alt);
             QApplication::setActiveWindow(dialog);
         },
         Qt::NoModifier, false},
        {"Alt released where the dialog never sees it, then Enter",
         [](QWidget*, QWidget* elsewhere) { QTest::keyRelease(elsewhere, Qt::Key_Alt); }, Qt::NoModifier, false},
        {"Alt with another key (a mnemonic's), then Enter with Alt",
         [](QWidget* dialog, QWidget*) { QTest::keyClick(dialog->focusWidget(), Qt::Key_F, Qt::AltModifier); },
         Qt::AltModifier, false},
        {"Enter while Alt alone is held", [](QWidget*, QWidget*) {}, Qt::AltModifier, true},
    };
    for (const RemoveModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case registers "Keep" afresh; the record is removed at the end of the loop after
        // the dialog is gone.
        Register({"Keep", "Keep", {}});
        Open();
        // A second top-level window to take the keys and the activation.
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(dialog_.get());
        List()->setFocus();
        QTest::keyPress(List(), Qt::Key_Alt, Qt::AltModifier);
        ASSERT_EQ(dialog_->GetMode(), GCSPUSaveAsQuillaretPDFDialog::kRemoveMode);
        c.between(dialog_.get(), &elsewhere);
        // Enter alone: keyClick would press Alt first.
        QTest::simulateEvent(List(), true, Qt::Key_Return, c.enterWith, QString(), false);
        QTest::simulateEvent(List(), false, Qt::Key_Return, c.enterWith, QString(), false);
        EXPECT_EQ(List()->count(), c.removes ? 0 : 1);
        ConnectorRecord record;
        ASSERT_TRUE(ConnectorRegistry().GetRecord(GString::FromAscii("Keep"), record));
        EXPECT_EQ(record.IsPlugin, !c.removes);
        if (!c.removes) EXPECT_EQ(Ok()->text(), QStringLiteral("OK"));
        // Alt is released before the dialog is destroyed.
        QTest::keyRelease(List(), Qt::Key_Alt);
        dialog_.reset();
        ConnectorRegistry().RemoveRecord(GString::FromAscii("Keep"));
    }
}

TEST_F(DialogTest, ItemsThatWouldReadTheSameCarryTheirConnectorsName) {
    Register({"Proof B", "[Press Quality]", {}});
    Register({"Proof A", "[Press Quality]", {}});
    Register({"Web", "Smallest", {}});
    Open();
    // Equal settings texts get their Connector's name in parentheses. "Smallest" sorts before
    // "[Press Quality]" because 'S' comes before '[' in character order, and "Proof A" before
    // "Proof B".
    EXPECT_EQ(Items(), (std::vector<std::string>{"Smallest", "[Press Quality] (Proof A)", "[Press Quality] (Proof B)"}));
    for (int i = 0; i < List()->count(); ++i) {
        const QString tip = List()->itemData(i, Qt::ToolTipRole).toString();
        EXPECT_TRUE(tip.startsWith(List()->itemText(i))) << tip.toStdString();
        // Each tooltip begins with the item's text and ends with "Connector: " and the Connector's
        // name.
        EXPECT_TRUE(tip.endsWith(QStringLiteral("Connector: ") + List()->itemData(i).toString())) << tip.toStdString();
    }
}

struct FilterCase {
    const char* what;
    const char* typed;
    std::vector<std::string> shown;
    // The Connector stored as chosen after typing; "Three" is stored before each open.
    const char* selected;  // the Connector chosen afterwards
};

TEST_F(DialogTest, TheFilterShowsTheItemsHoldingItsTextInAnyCase) {
    Register({"One", "High Quality Print", {}});
    Register({"Two", "Press Quality", {}});
    Register({"Three", "Smallest File Size", {}});
    const FilterCase cases[] = {
        {"part of a word, in another case", "QUAL", {"High Quality Print", "Press Quality"}, "One"},
        {"the chosen one still shown keeps its place", "i", {"High Quality Print", "Press Quality", "Smallest File Size"}, "Three"},
        {"nothing matches: nothing to confirm, the choice kept", "zzz", {}, "Three"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        GPreferences::Set(kUserModule, "CSPluginUI", "LastSelectedPDFSetting", GString::FromAscii("Three"));
        Open();
        QApplication::setActiveWindow(dialog_.get());
        auto* filter = Find<QLineEdit>("pdfSettingsFilter");
        filter->setFocus();
        QTest::keyClicks(filter, QString::fromLatin1(c.typed));
        EXPECT_EQ(Items(), c.shown);
        EXPECT_EQ(StoredPref("CSPluginUI", "LastSelectedPDFSetting"), c.selected);
        EXPECT_EQ(Ok()->isEnabled(), !c.shown.empty());
        // Down in the filter must not move the focus into the list.
        EXPECT_TRUE(filter->hasFocus());  // the keys stay in the field
        QTest::keyClick(filter, Qt::Key_Down);
        EXPECT_TRUE(filter->hasFocus());
    }
}

TEST_F(DialogTest, ALongOrManyItemsKeepTheListBounded) {
    Register({"Short", "Short", {}});
    Open();
    // Sizes with one short item, compared after a 400-character item and 40 more are added and the
    // dialog is reopened.
    const int width = dialog_->width();
    const int listWidth = List()->width();
    const std::string longName(400, 'W');
    Register({"Long", longName, {}});
    for (int i = 0; i < 40; ++i) Register({"Many " + std::to_string(i), "Many " + std::to_string(i), {}});
    Open();
    EXPECT_EQ(dialog_->width(), width);
    EXPECT_EQ(List()->width(), listWidth);
    const int row = List()->findText(QString::fromStdString(longName));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(List()->itemData(row, Qt::ToolTipRole).toString().startsWith(QString::fromStdString(longName)));
    List()->showPopup();
    QWidget* popup = List()->view()->window();
    // The popup is at most kShownItems rows plus two rows high, and it scrolls.
    EXPECT_LE(popup->height(), List()->view()->sizeHintForRow(0) * (GQUIListComboBox::kShownItems + 2));
    EXPECT_TRUE(List()->view()->verticalScrollBar()->isVisible());
    List()->hidePopup();
}

#ifdef MRV_STRINGS_DIR
// Every shipped language, English first.
const char* const kLanguages[] = {"", "deDE", "esES", "frFR", "itIT", "nlNL", "jaJA", "plPL", "zhCN"};

// The dialog in one language for as long as it lives.
class Language {
public:
    // An empty code means English with no translator. Otherwise the translator is installed only
    // when it loads, and Loaded reports whether it holds translations.
    explicit Language(const char* code) {
        if (*code && translator_.load(QStringLiteral(MRV_STRINGS_DIR "/Plugin_") + QLatin1String(code)))
            QCoreApplication::installTranslator(&translator_);
        loaded_ = !*code || !translator_.isEmpty();
    }
    // Removing a translator that was never installed has no effect.
    ~Language() { QCoreApplication::removeTranslator(&translator_); }
    bool Loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

TEST_F(DialogTest, WidthAndPlacesStayWhenAltIsHeldOrTheOptionsOpenInEveryLanguage) {
    Register({"Adjust", "High Quality Print", kAdjustable});
    const char* const above[] = {"pdfSettingsCombo", "pdfSettingsFilter", "allPagesRadio", "rangePagesRadio",
                                 "pageRangeEdit", "includeFilePackageCheck", GQUICollapsibleFrame::kButtonName};
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        const Language language(code);
        ASSERT_TRUE(language.Loaded());
        Open();
        QApplication::setActiveWindow(dialog_.get());
        // Processing events and activating the layout makes the geometry current. The first pair
        // holds the dialog's width; the rest are each control's position within the dialog.
        const auto places = [&] {
            QApplication::processEvents();
            dialog_->layout()->activate();
            std::vector<std::pair<int, int>> at{{dialog_->width(), 0}};
            for (const char* name : above) {
                const QPoint p = Find<QWidget>(name)->mapTo(dialog_.get(), QPoint(0, 0));
                at.emplace_back(p.x(), p.y());
            }
            return at;
        };
        const auto before = places();
        // Only the height may grow when the options open; width and places must not change.
        const int collapsedHeight = dialog_->height();
        QTest::keyPress(List(), Qt::Key_Alt, Qt::AltModifier);
        EXPECT_EQ(places(), before) << "with Alt held";
        QTest::keyRelease(List(), Qt::Key_Alt);
        QTest::mouseClick(Find<QWidget>(GQUICollapsibleFrame::kButtonName), Qt::LeftButton);
        EXPECT_EQ(places(), before) << "with the options open";
        EXPECT_GT(dialog_->height(), collapsedHeight);
        QTest::keyPress(List(), Qt::Key_Alt, Qt::AltModifier);
        EXPECT_EQ(places(), before) << "open, with Alt held";
        QTest::keyRelease(List(), Qt::Key_Alt);
        dialog_.reset();
    }
}

TEST_F(DialogTest, EveryControlHasAMnemonicOfItsOwnInEveryLanguageAndTheKeysWork) {
    Register({"Adjust", "High Quality Print", kAdjustable});
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        const Language language(code);
        Open();
        QApplication::setActiveWindow(dialog_.get());
        std::map<QChar, std::string> owners;
        // Every control needs a mnemonic, and no two may share one; the map records the first
        // owner of each letter.
        const auto take = [&](const QString& text, const std::string& name) {
            const QChar key = GQUIMnemonics::MnemonicOf(text);
            EXPECT_FALSE(key.isNull()) << name << " \"" << text.toStdString() << "\"";
            if (key.isNull()) return;
            EXPECT_TRUE(owners.emplace(key, name).second)
                << name << " and " << owners[key] << " share " << QString(key).toStdString();
        };
        for (QAbstractButton* button : dialog_->findChildren<QAbstractButton*>())
            if (button != Ok() && button->focusPolicy() != Qt::NoFocus) take(button->text(), button->objectName().toStdString());
        for (const char* name : {"pdfSettingsLabel", "filterLabel", "pagesLabel", "weightLabel", "offsetLabel"}) {
            auto* label = Find<QLabel>(name);
            // A label's mnemonic needs a buddy to move the focus to.
            EXPECT_NE(label->buddy(), nullptr) << name;
            take(label->text(), name);
        }
        // Where the text has no Latin letter, the English word's: 範囲(&R) for "Range:".
        if (std::string(code) == "jaJA" || std::string(code) == "zhCN")
            EXPECT_EQ(GQUIMnemonics::MnemonicOf(Find<QRadioButton>("rangePagesRadio")->text()), QLatin1Char('R'));
        // Given again (a translation installed while the dialog is up), the same letters.
        std::vector<QString> texts;
        for (QAbstractButton* button : dialog_->findChildren<QAbstractButton*>()) texts.push_back(button->text());
        // Assigning again, with OK left out, must give back the same texts.
        GQUIMnemonics::Assign(dialog_.get(), {Ok()});
        std::vector<QString> again;
        for (QAbstractButton* button : dialog_->findChildren<QAbstractButton*>()) again.push_back(button->text());
        EXPECT_EQ(again, texts);
        // Alt and the letter of "Range:" chooses it and goes to the range, without removing anything.
        auto* range = Find<QRadioButton>("rangePagesRadio");
        const QChar letter = GQUIMnemonics::MnemonicOf(range->text());
        // Qt's letter keys are contiguous from Key_A, so for example 'R' gives Key_A + 17, which
        // is Key_R; this holds for Latin capitals.
        QTest::keyClick(List(), Qt::Key(Qt::Key_A + (letter.unicode() - 'A')), Qt::AltModifier);
        // A button's mnemonic clicks it the way the user sees a click, a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return range->isChecked(); }, 5000));
        EXPECT_TRUE(Find<QLineEdit>("pageRangeEdit")->hasFocus());
        // The Alt combination neither removes the Connector nor leaves OK reading as Remove.
        EXPECT_EQ(List()->count(), 1);
        EXPECT_EQ(Ok()->text(), QCoreApplication::translate("GCSPUSaveAsQuillaretPDFDialog", "OK"));
        // Escape in the edit rejects and closes the dialog.
        QTest::keyClick(Find<QLineEdit>("pageRangeEdit"), Qt::Key_Escape);
        EXPECT_EQ(dialog_->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog_->isVisible());
        dialog_.reset();
    }
}

// The dialog keeps its own stop (it takes the focus back after a key press).
TEST_F(DialogTest, TabGoesThroughTheControlsAsTheyAreRead) {
    Register({"Adjust", "High Quality Print", kAdjustable});
    Open();
    QApplication::setActiveWindow(dialog_.get());
    // Opening the options and choosing the range makes every control a tab stop. Only the checked
    // radio of a group takes the focus, so allPagesRadio is not visited.
    QTest::mouseClick(Find<QWidget>(GQUICollapsibleFrame::kButtonName), Qt::LeftButton);
    Click(Find<QRadioButton>("rangePagesRadio"));
    List()->setFocus();
    std::vector<std::string> visited;
    do {
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (visited.size() < 40 && (visited.size() < 2 || visited.front() != visited.back()));
    EXPECT_EQ(visited, (std::vector<std::string>{"pdfSettingsCombo", "pdfSettingsFilter", "rangePagesRadio", "pageRangeEdit",
                                                 "includeFilePackageCheck", GQUICollapsibleFrame::kButtonName,
                                                 "allMarksCheck", "cropCheck", "bleedMarkCheck", "registrationCheck",
                                                 "colorBarsCheck", "pageInfoCheck", "weightCombo", "offsetSpin",
                                                 "bleedCheck", "slugAreaCheck", "printSpreadsCheck", "okButton",
                                                 "cancelButton", "exportToConnectorDialog", "pdfSettingsCombo"}));
}
#endif

TEST_F(DialogTest, ClosingRemovesThePackageChoicesOfConnectorsNoLongerOffered) {
    Register({"Stays", "Stays", kAdjustable});
    // A package choice under a group that no offered Connector has, and a group with another key.
    GPreferences::Set(kUserModule, "0123gone", "IncludeFilePackageChecked", true);
    GPreferences::Set(kUserModule, "Unrelated", "Other", GString::FromAscii("x"));
    Open();
    GString identifier;
    ConnectorRecord record;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString::FromAscii("Stays"), record));
    ASSERT_TRUE(ConnectorRegistry::GetSettingsIdentifier(record.ContextFilePath, identifier));
    // The choice is still stored while the dialog is open.
    EXPECT_EQ(StoredPref("0123gone", "IncludeFilePackageChecked"), "true");
    Click(Find<QPushButton>("cancelButton"));
    // Closing removed only the package choice of the gone group; the offered Connector's choice,
    // the last selection and the unrelated key stay.
    EXPECT_EQ(StoredPref("0123gone", "IncludeFilePackageChecked"), "<missing>");
    EXPECT_EQ(StoredPref(identifier.ToUtf8().c_str(), "IncludeFilePackageChecked"), "true");
    EXPECT_EQ(StoredPref("CSPluginUI", "LastSelectedPDFSetting"), "Stays");
    EXPECT_EQ(StoredPref("Unrelated", "Other"), "x");
}

TEST_F(DialogTest, LayoutAndTexts) {
    Register({"Texts", "Texts", kAdjustable});
    Open();
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Export to Connector"));
    EXPECT_EQ(Find<QLineEdit>("pageRangeEdit")->placeholderText(), QStringLiteral("e.g. 1-5,8,11-13"));
    EXPECT_EQ(Package()->toolTip(), QStringLiteral("Check this option to deliver an InDesign file Package."));
    EXPECT_EQ(Find<QLabel>("altHintLabel")->text(),
              QStringLiteral("Hold down the \"Alt\" key to remove a Connector from the list."));
    // A customized window with no close button, so the buttons or Escape end the dialog.
    EXPECT_TRUE(dialog_->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(dialog_->windowFlags() & Qt::WindowCloseButtonHint);
}

}  // namespace
