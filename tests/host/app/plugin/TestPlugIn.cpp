// A small plug-in for the host's tests: an action component with a document command that
// opens a modal dialog, a book command, an About entry from its resources and a command
// that deliberately keeps a reference; a startup service that registers the menu items.
#include <QDialog>
#include <QString>

#include "hostsdk/Actions.h"
#include "hostsdk/Books.h"
#include "hostsdk/Documents.h"
#include "hostsdk/HostOperations.h"
#include "hostsdk/IPlugIn.h"

namespace {

// Class and implementation IDs are paired in kRecords and kClasses below. The action IDs are the
// ones UpdateActionStates, DoAction, Startup and kMenus use, so a changed value must change in all
// of them.
constexpr ClassID kComponentClass = 0x7700;
constexpr ClassID kStartupClass = 0x7703;
constexpr ImplementationID kComponentImpl = 0x7700;
constexpr ImplementationID kStartupImpl = 0x7703;
constexpr ActionID kAboutAction = 0x7701;
constexpr ActionID kDocumentAction = 0x7704;
constexpr ActionID kBookAction = 0x7706;
constexpr ActionID kLeakAction = 0x7708;

// Pm and Text convert between QString and PMString through UTF-16 code units, in both directions.
PMString Pm(const QString& text) { return PMString(text.toStdU16String()); }
QString Text(const PMString& text) { return QString::fromStdU16String(text.Units()); }
// Shows a modal alert with a single OK button; the other two button labels are the null string,
// and the result is not looked at.
void Alert(const QString& text) { CAlert::ModalAlert(Pm(text), Pm(QStringLiteral("OK")), CAlert::kNullString, CAlert::kNullString, 1, 1); }

// Reaches the shortcut manager through the session's action manager. If the session, either
// manager or the shortcut utilities are missing, or the text does not parse into a key and
// modifiers, no shortcut is added and nothing is reported.
void SetShortcut(ActionID action, const char* text) {
    InterfacePtr<IApplication> application(GetExecutionContextSession());
    InterfacePtr<IActionManager> actions(application ? application->QueryActionManager() : nullptr);
    InterfacePtr<IShortcutManager> shortcuts(actions.get(), kShortcutManagerIID);
    Utils<IShortcutUtils> parse;
    std::int32_t key = 0, modifiers = 0;
    if (shortcuts && parse && parse->ParseShortcutString(PMString::FromUtf8(text), key, modifiers))
        shortcuts->AddShortcut(action, PMString::FromUtf8("DefaultContext"), key, modifiers);
}

class Component : public CActionComponent {
public:
    using CActionComponent::CActionComponent;

    // Called with the actions whose states the host wants. The document action is enabled only
    // while a front document exists, and is named after it. The book action is enabled only while
    // an open active book has at least one chapter. The leak action is only named, and any other
    // action, the About entry included, keeps what the list already holds.
    void UpdateActionStates(IActionStateList* list) override {
        for (std::int32_t i = 0; i < list->Length(); ++i) {
            const ActionID action = list->GetNthAction(i);
            if (action == kDocumentAction) {
                Utils<IFrontDocumentUtils> front;
                IDocument* document = front ? front->GetFrontDocument() : nullptr;
                list->SetNthActionEnabled(i, document != nullptr);
                // The name follows the front document, so tests see renaming.
                list->SetNthActionName(i, Pm(document ? QStringLiteral("Test Export %1...").arg(Text(document->GetName()))
                                                      : QStringLiteral("Test Export...")));
                SetShortcut(action, "Alt+Shift+T");
            } else if (action == kBookAction) {
                InterfacePtr<IApplication> application(GetExecutionContextSession());
                // The active book is asked for only when at least one book is open; otherwise book
                // stays null, chapters is empty and the action is disabled.
                IPMUnknown* book = application && application->GetOpenBookCount() > 0 ? application->GetActiveBook()
                                                                                       : nullptr;
                InterfacePtr<IBookContentList> chapters(book);
                list->SetNthActionEnabled(i, chapters && chapters->GetChapterCount() > 0);
                list->SetNthActionName(i, Pm(QStringLiteral("Test Book Export...")));
                SetShortcut(action, "Alt+Shift+K");
            } else if (action == kLeakAction) {
                list->SetNthActionName(i, Pm(QStringLiteral("Leak Reference")));
            }
        }
    }

    // Each action ID matches at most one of these separate tests, so one call runs one command, or
    // none for an unknown ID.
    void DoAction(ActionID action) override {
        if (action == kAboutAction) Alert(QStringLiteral("Test Plug-In\nby Morvale, version 1.0"));
        if (action == kDocumentAction) ExportDocument();
        if (action == kBookAction) ExportBook();
        if (action == kLeakAction) UtilsBoss::QueryUtils(kFrontDocumentUtilsIID);  // never released, on purpose
    }

private:
    // Shows the modal dialog inside a modal state; true when accepted.
    static bool RunDialog() {
        Utils<IModalStateUtils> modal;
        // Without the modal utilities the token is 0 and EndModalState is skipped below, so a
        // token only goes back to the object that issued it.
        const std::int32_t token = modal ? modal->BeginModalState() : 0;
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("testDialog"));
        dialog.setWindowTitle(QStringLiteral("Test Export"));
        // exec blocks until the dialog closes, so the modal state covers the dialog's whole life.
        const bool accepted = dialog.exec() == QDialog::Accepted;
        if (modal) modal->EndModalState(token);
        return accepted;
    }

    // Runs in a fixed order: the dialog, the front document, saving an unsaved document, then a
    // report. Every outcome, cancel and failure included, ends in one alert, so each run can be
    // told apart by its alert text.
    static void ExportDocument() {
        if (!RunDialog()) {
            Alert(QStringLiteral("cancelled"));
            return;
        }
        Utils<IFrontDocumentUtils> front;
        IDocument* document = front ? front->GetFrontDocument() : nullptr;
        // Alert returns void, so returning its call ends the method right after the alert.
        if (!document) return Alert(QStringLiteral("no document"));
        if (!document->IsSaved()) {
            Utils<IDocumentUtils> documents;
            if (!documents || documents->SaveDocument(document) != kSuccess) return Alert(QStringLiteral("save failed"));
        }
        InterfacePtr<IPageList> pages(document);
        InterfacePtr<IUnitPrefs> units(static_cast<IUnitPrefs*>(
            QueryPreferences(kUnitPrefsIID, GetExecutionContextSession()->GetActiveContext())));
        // A missing page list or missing unit preferences show as -1 pages and unit 0. The unit
        // class prints in base 16 without padding, so 255 prints as 0xff.
        Alert(QStringLiteral("accepted %1: %2 pages, unit 0x%3")
                  .arg(Text(document->GetName()))
                  .arg(pages ? pages->GetPageCount() : -1)
                  .arg(units ? units->GetUnitClass() : 0, 0, 16));
    }

    // Without an active book or the book utilities the count is 0 and the list stays empty, so the
    // alert reads 0 of 0. Otherwise it shows the list's length beside the count that
    // GetSelectedChapters returns.
    static void ExportBook() {
        InterfacePtr<IApplication> application(GetExecutionContextSession());
        IPMUnknown* book = application ? application->GetActiveBook() : nullptr;
        Utils<IBookUtils> panel;
        UIDList selected(GetDataBase(book));
        const std::int32_t count = panel && book ? panel->GetSelectedChapters(book, selected) : 0;
        Alert(QStringLiteral("book: %1 of %2 chapters selected").arg(selected.Length()).arg(count));
    }
};

class StartupService : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    // Adds the document and leak actions to the File menu and the book action to the book panel's
    // pop-up menu, at the given positions. Without a menu manager it adds nothing.
    void Startup() override {
        InterfacePtr<IApplication> application(GetExecutionContextSession());
        InterfacePtr<IActionManager> actions(application ? application->QueryActionManager() : nullptr);
        InterfacePtr<IMenuManager> menus(actions.get(), kMenuManagerIID);
        if (!menus) return;
        const struct {
            ActionID action;
            const char* area;
            const char* menu;
            PMReal position;
        } items[] = {{kDocumentAction, "KBSCE File menu", "Main:&File", 1301.0},
                     {kLeakAction, "KBSCE File menu", "Main:&File", 1400.0},
                     {kBookAction, "KBSCE Palette Menus: Book: ", "BookPanelPopup", 1101.0}};
        for (const auto& item : items) {
            // An action the manager already knows is skipped together with its menu item, so a
            // repeated Startup does not add the items twice.
            if (actions->IsValidAction(item.action)) continue;
            actions->AddAction(kComponentClass, item.action, PMString(), PMString::FromUtf8(item.area), 0, 1, 0, 1);
            menus->AddMenuItem(item.action, PMString::FromUtf8(item.menu), item.position, 0, 0);
        }
    }
    void Shutdown() override {}
};

// kRecords ties each implementation ID to its C++ class. kClasses ties each class ID to the
// interface it provides and to its implementation, and kMenus puts the About item in the Help menu
// under the component class.
const ImplementationRecord kRecords[] = {ImplementationOf<Component>(kComponentImpl),
                                         ImplementationOf<StartupService>(kStartupImpl)};
const ClassDefinition kClasses[] = {{kComponentClass, kActionComponentIID, kComponentImpl},
                                    {kStartupClass, kStartupShutdownIID, kStartupImpl}};
const MenuDefinition kMenus[] = {
    {kComponentClass, kAboutAction, "About Test Plug-In...", "KBSCE Help menu", "Main:&Help", 100.0}};
// The 2 and the 1 are the lengths of kClasses and kMenus, and must follow them when entries are
// added.
const PlugInResources kResources{"Test Plug-In", "Morvale", "1.0", kClasses, 2, kMenus, 1};

class PlugIn : public CPlugIn {
public:
    PlugIn() : CPlugIn(kResources, kRecords) {}
    // The plug-in reports that it can always load, has a UI, is not a model plug-in and needs
    // startup.
    bool CanLoad() const override { return true; }
    bool HasUI() const override { return true; }
    bool IsModelPlugIn() const override { return false; }
    bool NeedsStartup() const override { return true; }
};

}  // namespace

// The exported entry point returns a function-local static, built on the first call and the same
// object on every later call.
PLUGIN_EXPORT IPlugIn* GetPlugIn() {
    static PlugIn plugIn;
    return &plugIn;
}
