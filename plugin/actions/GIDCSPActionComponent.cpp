/*
 * Adds the plug-in's document and book export commands to the host's menus and shortcuts. Each
 * command is enabled only while a front document, or an active book with chapters, exists, and
 * choosing it runs an export. Each export builds its options, tool and dialog on the stack and
 * enables the matching save-as action only while the dialog runs. Anything an action throws is
 * caught in DoAction and shown.
 */
#include "plugin/actions/GIDCSPActionComponent.h"

#include "export/ExportDialogOptions.h"
#include "export/GCPTCoreErrors.h"
#include "export/GCPTSaveAsTool.h"
#include "export/GIDCSPExportBookAction.h"
#include "export/GIDCSPExportSupport.h"
#include "export/GIDCSPSaveAsAction.h"
#include "foundation/GUnitSupport.h"
#include "hostsdk/Books.h"
#include "hostsdk/Documents.h"
#include "hostsdk/HostOperations.h"
#include "platform/MainWindow.h"
#include "plugin/actions/GIDCSPUnits.h"
#include "ui/GCSPUSaveAsQuillaretPDFDialog.h"
#include "widgets/GQUILayer.h"
#include "widgets/GQUIUnitPrefs.h"

namespace {

// One menu command: its action, the action area, the menu path, the item's position, and the
// shortcut text that the host's shortcut utility parses.
struct MenuCommand {
    ActionID action;
    const char* area;
    const char* menuPath;
    PMReal position;
    const char* shortcut;
};

const MenuCommand kDocumentCommand = {GIDCSPActionComponent::kExportDocumentAction, "KBSCE File menu", "Main:&File",
                                      1301.0, "Alt+Shift+E"};
const MenuCommand kBookCommand = {GIDCSPActionComponent::kExportBookAction, "KBSCE Palette Menus: Book: ",
                                  "BookPanelPopup", 1101.0, "Alt+Shift+B"};

InterfacePtr<IApplication> QueryApplication() {
    return InterfacePtr<IApplication>(GetExecutionContextSession(), kApplicationIID);
}

bool HasFrontDocument() {
    Utils<IFrontDocumentUtils> utils;
    // False both when the utility is unavailable and when no document is in front.
    return utils && utils->GetFrontDocument() != nullptr;
}

bool HasActiveBookWithChapters() {
    InterfacePtr<IApplication> application = QueryApplication();
    // At least one open book, an active book and a chapter list with at least one chapter are all
    // required.
    if (!application || application->GetOpenBookCount() < 1) return false;
    IPMUnknown* book = application->GetActiveBook();
    if (!book) return false;
    InterfacePtr<IBookContentList> chapters(book, kBookContentListIID);
    return chapters && chapters->GetChapterCount() >= 1;
}

void SetShortcut(ActionID action, const char* shortcut) {
    InterfacePtr<IApplication> application = QueryApplication();
    if (!application) return;
    InterfacePtr<IActionManager> actions(application->QueryActionManager());
    InterfacePtr<IShortcutManager> shortcuts(actions.get(), kShortcutManagerIID);
    Utils<IShortcutUtils> utils;
    if (!shortcuts || !utils) return;
    std::int32_t key = 0;
    std::int32_t modifiers = 0;
    // A text the host can't parse adds nothing, and neither does a missing application, manager or
    // utility.
    if (utils->ParseShortcutString(PMString::FromUtf8(shortcut), key, modifiers))
        shortcuts->AddShortcut(action, PMString::FromUtf8("DefaultContext"), key, modifiers);
}

// The action takes export requests exactly while its command runs, also when it ends with an exception.
class EnabledWhileRunning {
public:
    explicit EnabledWhileRunning(GCPTSaveAsAction& action) : action_(action) { action_.SetEnabled(true); }
    ~EnabledWhileRunning() { action_.SetEnabled(false); }
    EnabledWhileRunning(const EnabledWhileRunning&) = delete;
    EnabledWhileRunning& operator=(const EnabledWhileRunning&) = delete;

private:
    GCPTSaveAsAction& action_;
};

ExportDialogOptions OptionsFor(bool book) {
    ExportDialogOptions options;
    // Switches on every option key from kShowSlugArea to kShowFilePackage; the loop requires those
    // keys to be consecutive integers.
    for (int key = ExportDialogOptions::kShowSlugArea; key <= ExportDialogOptions::kShowFilePackage; ++key)
        options.Set(key, true);
    // A book's pages are always its chapters.
    options.Set(ExportDialogOptions::kEnablePageRange, !book);
    return options;
}

}  // namespace

GIDCSPActionComponent::GIDCSPActionComponent(IPMUnknown* boss)
    : CActionComponent(boss),
      documentAction_(std::make_unique<GIDCSPSaveAsAction>()),
      bookAction_(std::make_unique<GIDCSPExportBookAction>()) {
    // Both actions start disabled and are enabled only inside PerformExport.
    documentAction_->SetEnabled(false);
    bookAction_->SetEnabled(false);
}

GIDCSPActionComponent::~GIDCSPActionComponent() = default;

const char* GIDCSPActionComponent::AboutText() {
    return "Dovanix Export to Connector by Morvale, version " MRV_PLUGIN_VERSION;
}

void GIDCSPActionComponent::RegisterMenus() {
    InterfacePtr<IApplication> application = QueryApplication();
    if (!application) return;
    InterfacePtr<IActionManager> actions(application->QueryActionManager());
    InterfacePtr<IMenuManager> menus(actions.get(), kMenuManagerIID);
    if (!actions || !menus) return;
    for (const MenuCommand& c : {kDocumentCommand, kBookCommand}) {
        // Skips a command the host already knows, so a second registration adds no duplicate
        // action or menu item.
        if (actions->IsValidAction(c.action)) continue;
        actions->AddAction(kComponentClass, c.action, PMString(), PMString::FromUtf8(c.area), 0, 1, 0, 1);
        menus->AddMenuItem(c.action, PMString::FromUtf8(c.menuPath), c.position, 0, 0);
    }
}

void GIDCSPActionComponent::UpdateActionStates(IActionStateList* list) {
    if (!list) return;
    for (std::int32_t i = 0; i < list->Length(); ++i) {
        const ActionID action = list->GetNthAction(i);
        if (action == kExportDocumentAction) {
            // The enabled state follows the host's current state on each refresh, and the name
            // comes from the action's own menu title.
            list->SetNthActionEnabled(i, HasFrontDocument());
            list->SetNthActionName(i, GIDCSPExportSupport::ToPMString(documentAction_->GetMenuTitle()));
            // The shortcut is added again on every refresh.
            SetShortcut(action, kDocumentCommand.shortcut);
        } else if (action == kExportBookAction) {
            list->SetNthActionEnabled(i, HasActiveBookWithChapters());
            list->SetNthActionName(i, GIDCSPExportSupport::ToPMString(bookAction_->GetMenuTitle()));
            SetShortcut(action, kBookCommand.shortcut);
        }
    }
}

void GIDCSPActionComponent::DoAction(ActionID action) {
    // The last catch: nothing the plug-in throws may reach the host, which would end with it.
    GCPTCoreErrors::ShowIfThrows([&] {
        Perform(action);
        return true;
    });
}

void GIDCSPActionComponent::Perform(ActionID action) {
    // Any action other than these three is ignored.
    if (action == kAboutAction) {
        CAlert::ModalAlert(PMString::FromUtf8(AboutText()), PMString::FromUtf8("OK"), CAlert::kNullString,
                           CAlert::kNullString, 1, 1);
    } else if (action == kExportDocumentAction) {
        PerformExport(*documentAction_, false);
    } else if (action == kExportBookAction) {
        PerformExport(*bookAction_, true);
    }
}

void GIDCSPActionComponent::PerformExport(GCPTSaveAsAction& action, bool book) {
    // The finder is handed to the widget layer once per component, on the first export.
    if (!mainWindowFinderInstalled_) {
        GQUILayer::SetMainWindowHandler(platform::FindProcessMainWindow);
        mainWindowFinderInstalled_ = 1;
    }
    // Declared in construction order: the dialog goes first, then the tool, then the options.
    ExportDialogOptions options = OptionsFor(book);
    const EnabledWhileRunning enabled(action);
    const std::int32_t unit = GIDCSPUnits::HostUnitCode();
    // The host's unit code is stored in both places before the tool and the dialog are built.
    GUnitSupport::SetDefaultUnitCode(unit);
    GQUIUnitPrefs::StoreUnitCode(unit);
    // The tool is given pointers to the action and the options, and the dialog is given one to the
    // tool. Each is declared after what it is given, so each is destroyed before it.
    GCPTSaveAsTool tool(&action, &options);
    GCSPUSaveAsQuillaretPDFDialog dialog(action.GetDialogTitle(), &tool);
    // When enabled goes out of scope after the dialog and the tool, the action is disabled again,
    // whether exec returns or throws.
    dialog.exec();
}
