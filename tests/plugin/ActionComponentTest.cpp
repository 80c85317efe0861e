/*
 * Tests the plug-in's action component inside an in-process host. SetUp installs a preference
 * file, initializes the UI layer, builds the host and registers the component class, whose create
 * and destroy hooks keep the single live instance in `made`. It then registers the About item and
 * the menus. Tests reach the commands through menu paths, the runtime or `DoAction` directly.
 * `Perform` queues a zero-delay timer so the check runs inside the modal dialog's own event loop.
 * TearDown shuts the host down first, so the leak check sees every reference released, then undoes
 * the global setup.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "QtTestApp.h"
#include "RecordingUserMessage.h"
#include "TestSupport.h"
#include "export/GCPTSaveAsProperties.h"
#include "export/GIDCSPExportBookAction.h"
#include "export/GIDCSPSaveAsAction.h"
#include "foundation/GReceiver.h"
#include "foundation/GUnitSupport.h"
#include "host/Host.h"
#include "host/ui/MainWindow.h"
#include "plugin/actions/GIDCSPActionComponent.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPreferences.h"
#include "widgets/GQUILayer.h"
#include "widgets/GQUIUnitSpinBox.h"

namespace {

// The component the host made (it makes one per class and keeps it).
GIDCSPActionComponent* made = nullptr;

// Remembers the instance so `Component()` can reach what the host made.
IPMUnknown* CreateComponent(IPMUnknown* boss) { return made = new GIDCSPActionComponent(boss); }
void DestroyComponent(IPMUnknown* component) {
    // Forgets only the tracked instance, so the next `Component()` call has the host make a fresh
    // one.
    if (component == made) made = nullptr;
    delete static_cast<GIDCSPActionComponent*>(component);
}

// The in-process host with the plug-in's component class and its menus, as the plug-in's
// resources and startup service give them.
class ActionComponentTest : public testing::Test {
protected:
    void SetUp() override {
        // The Qt application must exist before the UI layer or any widget.
        mrvtest::QtApp();
        prefsFile_ = mrvtest::TestFolder().Child("DovanixPlugins.pref");
        // The prefs file is in place before the host starts, so the unit preference it writes
        // lands in the test folder.
        GPreferences::SetPrefModule(kUserModule, new GPrefFileModule(prefsFile_, GEncoding::UTF16()), true);
        GQUILayer::Initialize();
        host_ = std::make_unique<host::Host>(host::Host::Options{});
        host::sdk::Runtime& runtime = host_->GetRuntime();
        runtime.RegisterImplementation(GIDCSPActionComponent::kComponentImplementation, CreateComponent, DestroyComponent);
        runtime.AddClass({GIDCSPActionComponent::kComponentClass, kActionComponentIID,
                          GIDCSPActionComponent::kComponentImplementation});
        runtime.AddResourceMenu({GIDCSPActionComponent::kComponentClass, GIDCSPActionComponent::kAboutAction,
                                 "About Export to Connector...", "KBSCE Help menu", "Main:&Help", 1.0});
        // Runs as the startup service would, after the class exists.
        GIDCSPActionComponent::RegisterMenus();
    }
    void TearDown() override {
        // Shutting down first releases the component, so the leak list below is complete.
        host_->Shutdown();
        // Every interface the component obtained was released.
        EXPECT_EQ(host_->ReferenceLeaks(), std::vector<std::string>{});
        host_.reset();
        while (GQUILayer::IsInitialized()) GQUILayer::Finalize();
        GPreferences::RemovePrefModule(kUserModule);
        // Tests change the host's unit, so the default unit code goes back to points for the next
        // test.
        GUnitSupport::SetDefaultUnitCode(kUnitPoints);
    }

    host::sdk::ActionEntry& Entry(ActionID id) {
        host::sdk::ActionEntry* entry = host_->GetRuntime().FindAction(id);
        EXPECT_NE(entry, nullptr);
        return *entry;
    }
    GIDCSPActionComponent* Component() {
        // Updating the states is what makes the host create its component.
        if (!made) host_->GetRuntime().UpdateActionStates();  // the host makes its component on first need
        EXPECT_NE(made, nullptr);
        return made;
    }
    // Performs the menu item; `inDialog` runs while its modal dialog is open, which is then cancelled.
    host::Host::MenuResult Perform(const char* path, const std::function<void(QDialog&)>& inDialog) {
        // `PerformMenu` blocks in the dialog's modal loop, and a zero-delay timer fires inside
        // that loop while the dialog is the active modal widget. Rejecting the dialog ends the
        // loop so `PerformMenu` can return.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            inDialog(*dialog);
            dialog->reject();
        });
        return host_->PerformMenu(QString::fromLatin1(path));
    }
    void OpenSample(const char* name) {
        QString error;
        // MRV_SAMPLES_DIR is a compile-time string joined to the name.
        ASSERT_TRUE(host_->Open(QStringLiteral(MRV_SAMPLES_DIR "/") + QLatin1String(name), &error)) << error.toStdString();
    }

    GPathName prefsFile_;
    std::unique_ptr<host::Host> host_;
};

// Each command sits in exactly one menu place at its given position, under the same component ID.
TEST_F(ActionComponentTest, CommandsAreRegisteredInTheirMenusOnce) {
    struct Case {
        ActionID id;
        const char* area;
        const char* menu;
        PMReal position;
    };
    for (const Case& c : {Case{0x198C04, "KBSCE File menu", "Main:&File", 1301.0},
                          Case{0x198C06, "KBSCE Palette Menus: Book: ", "BookPanelPopup", 1101.0}}) {
        const host::sdk::ActionEntry& e = Entry(c.id);
        EXPECT_EQ(e.component, 0x198C00u);
        EXPECT_EQ(e.area.toStdString(), c.area);
        ASSERT_EQ(e.places.size(), 1u);
        EXPECT_EQ(e.places[0].menuPath.toStdString(), c.menu);
        EXPECT_EQ(e.places[0].position, c.position);
    }
    // Registering a second time adds no further place.
    GIDCSPActionComponent::RegisterMenus();  // the startup service runs again: nothing is added
    EXPECT_EQ(Entry(0x198C04).places.size(), 1u);
    EXPECT_EQ(Entry(0x198C06).places.size(), 1u);
}

TEST_F(ActionComponentTest, StateFollowsTheFrontDocumentAndTheActiveBooksChapters) {
    const GPathName emptyBook = mrvtest::TestFolder().Child("Empty.lhb");
    mrvtest::WriteFile(emptyBook, "{\"chapters\": []}\n");
    struct Step {
        const char* what;
        std::function<void()> act;
        bool document, book;
    };
    // The steps accumulate. A book without chapters enables neither command. A document enables
    // the document command, and a book with chapters then enables the book command as well.
    const Step steps[] = {
        {"nothing open", [] {}, false, false},
        {"a book without chapters", [&] { QString e; ASSERT_TRUE(host_->Open(QString::fromStdString(emptyBook.ToUtf8()), &e)); },
         false, false},
        {"a document", [&] { OpenSample("Brochure.lhd"); }, true, false},
        {"a book with chapters", [&] { OpenSample("Travels.lhb"); }, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        host_->GetRuntime().UpdateActionStates();
        EXPECT_EQ(Entry(0x198C04).enabled, s.document);
        EXPECT_EQ(Entry(0x198C06).enabled, s.book);
    }
    // "&" marks the menu item's mnemonic, as the host's menus take it.
    EXPECT_EQ(Entry(0x198C04).name, QStringLiteral("&Export to Connector..."));
    EXPECT_EQ(Entry(0x198C06).name, QStringLiteral("&Export to Connector..."));
    // The two commands share a name and modifiers but differ in their key.
    EXPECT_EQ(Entry(0x198C04).key, 'E');
    EXPECT_EQ(Entry(0x198C06).key, 'B');
    EXPECT_EQ(Entry(0x198C04).modifiers, kAltModifier | kShiftModifier);
    EXPECT_EQ(Entry(0x198C06).modifiers, kAltModifier | kShiftModifier);
}

TEST_F(ActionComponentTest, EachCommandOpensItsDialogWithItsOptionsAndTheHostsUnit) {
    OpenSample("Brochure.lhd");
    OpenSample("Travels.lhb");
    struct Case {
        const char* menu;
        bool pages;
        ClassID unit;
        const char* suffix;
        const char* symbol;
    };
    // Each case sets a different host unit, so the bleed spin box's suffix and the saved "UnitV3"
    // preference must follow it on each run.
    const Case cases[] = {{"File/Export to Connector...", true, kMillimetersUnit, "mm", "mm"},
                          {"Book/Export to Connector...", false, kInchesDecimalUnit, "in", "in"},
                          {"File/Export to Connector...", true, kPicasUnit, "p", "p"}};
    // No main-window handler exists before the first export.
    EXPECT_FALSE(GQUILayer::HasMainWindowHandler());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        host_->SetUnits(c.unit);
        bool seen = false;
        const auto result = Perform(c.menu, [&](QDialog& dialog) {
            seen = true;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export to Connector"));
            EXPECT_EQ(dialog.findChild<QRadioButton*>(QStringLiteral("rangePagesRadio"))->isEnabled(), c.pages);
            EXPECT_EQ(dialog.findChild<GQUIUnitSpinBox*>(QStringLiteral("bleedAmountSpin"))->suffix().toStdString(), c.suffix);
            // The dialog is parented to the host's main window through the installed finder.
            EXPECT_EQ(dialog.parentWidget(), static_cast<QWidget*>(&host_->Window()));
            // While a dialog is open, only the running command's own action is enabled.
            EXPECT_EQ(Component()->GetDocumentAction()->IsEnabled(), c.pages);
            EXPECT_EQ(Component()->GetBookAction()->IsEnabled(), !c.pages);
        });
        EXPECT_EQ(result, host::Host::MenuResult::Performed);
        EXPECT_TRUE(seen);
        // Once the dialog closes, both actions are disabled again.
        EXPECT_FALSE(Component()->GetDocumentAction()->IsEnabled());
        EXPECT_FALSE(Component()->GetBookAction()->IsEnabled());
        EXPECT_EQ(GPreferences::Get(kUserModule, "General", "UnitV3").ToUtf8(), c.symbol);
        EXPECT_TRUE(Component()->IsMainWindowFinderInstalled());
        // Installed on the first export only: a handler set since then stays.
        GQUILayer::SetMainWindowHandler(platform::FindProcessMainWindow);
    }
    // Cancelling every dialog leaves no modal state behind.
    EXPECT_TRUE(host_->GetRuntime().ModalStates().empty());
}

TEST_F(ActionComponentTest, TheFinderIsNotInstalledAgainOnLaterCommands) {
    OpenSample("Brochure.lhd");
    Perform("File/Export to Connector...", [](QDialog&) {});
    ASSERT_TRUE(GQUILayer::HasMainWindowHandler());
    // The replacement returns a distinct window, so seeing it inside the dialog proves the
    // component did not reinstall its finder.
    GQUILayer::SetMainWindowHandler([] { return platform::NativeWindow(0); });
    Perform("File/Export to Connector...", [](QDialog& dialog) {
        EXPECT_EQ(GQUILayer::GetMainWindow(), platform::NativeWindow(0));
    });
}

// Nothing the command throws reaches the host, which would end with it: the user is told.
TEST_F(ActionComponentTest, AnExceptionInACommandIsShownAndClearsTheFlag) {
    OpenSample("Brochure.lhd");
    GIDCSPActionComponent* component = Component();
    RecordingUserMessage messages;
    GUserMessage* installed = GUserMessage::GetInstance();
    // The recorder is a local, so the old instance goes back before any assertion can end the
    // test.
    GUserMessage::SetInstance(&messages);
    // The failure occurs after the finder is installed, which is why the check below still finds
    // it installed.
    GQUILayer::SetStartModalLoopHandler([] { throw std::runtime_error("no modal state"); });
    // The exception is caught inside the command and reported with both prefixes, then the
    // action's flag is cleared.
    EXPECT_NO_THROW(component->DoAction(GIDCSPActionComponent::kExportDocumentAction));
    GUserMessage::SetInstance(installed);
    EXPECT_EQ(messages.errors, std::vector<std::string>{"Export to Connector error: Plug-in Error: no modal state"});
    EXPECT_FALSE(component->GetDocumentAction()->IsEnabled());
    EXPECT_TRUE(component->IsMainWindowFinderInstalled());
}

TEST_F(ActionComponentTest, RequestsOutsideADialogAreIgnored) {
    OpenSample("Brochure.lhd");
    GIDCSPActionComponent* component = Component();
    GCPTSaveAsProperties request(GString::FromAscii("Somebody"));
    // With no dialog open, a signalled request is stored by neither action.
    GSignalT<GCPTSaveAsProperties>::Send(GCPTSaveAsAction::kExportRequest, request);
    EXPECT_EQ(component->GetDocumentAction()->GetRequest(), nullptr);
    EXPECT_EQ(component->GetBookAction()->GetRequest(), nullptr);
}

TEST_F(ActionComponentTest, AboutShowsOneLineWithOk) {
    // Goes through the runtime by action ID, not through a menu path.
    ASSERT_TRUE(host_->GetRuntime().PerformAction(GIDCSPActionComponent::kAboutAction));
    ASSERT_EQ(host_->Alerts().size(), 1u);
    EXPECT_EQ(host_->Alerts()[0].text.toStdString(), "Dovanix Export to Connector by Morvale, version 1.0.0");
    EXPECT_EQ(host_->Alerts()[0].buttons, QStringList{QStringLiteral("OK")});
}

TEST_F(ActionComponentTest, OtherActionsChangeNothing) {
    GIDCSPActionComponent* component = Component();
    // Unused IDs and 0 must fall through without showing anything, installing the finder or
    // enabling an action.
    for (ActionID id : {0x198C01u, 0x198C03u, 0x198C05u, 0u}) component->DoAction(id);
    EXPECT_TRUE(host_->Alerts().empty());
    EXPECT_FALSE(component->IsMainWindowFinderInstalled());
    EXPECT_FALSE(GQUILayer::HasMainWindowHandler());
    EXPECT_FALSE(component->GetDocumentAction()->IsEnabled());
}

}  // namespace
