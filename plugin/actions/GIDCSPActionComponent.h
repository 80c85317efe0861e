#pragma once

#include <cstdint>
#include <memory>

#include "hostsdk/Actions.h"
#include "plugin/shell/GIDCSPLayers.h"

class GCPTSaveAsAction;
class GIDCSPExportBookAction;
class GIDCSPSaveAsAction;

// The plug-in's action component: refreshes the state of its menu commands and performs
// them. It owns the two export actions; each export command builds the dialog options, the
// export tool and the dialog, runs the dialog modally and tears all three down again.
class GIDCSPActionComponent : public CActionComponent {
public:
    static constexpr ClassID kComponentClass = 0x198C00;
    static constexpr ImplementationID kComponentImplementation = 0x198C00;
    static constexpr ActionID kAboutAction = 0x198C00;
    static constexpr ActionID kExportDocumentAction = 0x198C04;
    static constexpr ActionID kExportBookAction = 0x198C06;

    // Both actions start with their enabled flag clear: requests reach them only from their dialog.
    explicit GIDCSPActionComponent(IPMUnknown* boss);
    ~GIDCSPActionComponent() override;

    // Enabled state, name and shortcut of the document and book commands; others are left alone.
    void UpdateActionStates(IActionStateList* list) override;
    // About, the two export commands; anything else does nothing. Never throws: a failure the
    // command did not report itself is shown as "Plug-in Error: " with its cause.
    void DoAction(ActionID action) override;

    // Adds the two commands to the host's actions and menus (once: an action the host knows
    // already is left as it is). Nothing without the action or menu manager.
    static void RegisterMenus();

    // The one line the About alert shows.
    static const char* AboutText();

    GIDCSPSaveAsAction* GetDocumentAction() const { return documentAction_.get(); }
    GIDCSPExportBookAction* GetBookAction() const { return bookAction_.get(); }
    bool IsMainWindowFinderInstalled() const { return mainWindowFinderInstalled_ != 0; }

private:
    void Perform(ActionID action);
    void PerformExport(GCPTSaveAsAction& action, bool book);

    // First, so that the layers run before the actions are made and after they are gone.
    GIDCSPLayers layers_;
    std::unique_ptr<GIDCSPSaveAsAction> documentAction_;
    std::unique_ptr<GIDCSPExportBookAction> bookAction_;
    std::int32_t mainWindowFinderInstalled_ = 0;
};
