#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "Boss.h"
#include "Faults.h"
#include "hostsdk/Actions.h"
#include "hostsdk/HostRuntime.h"
#include "hostsdk/IPlugIn.h"
#include "host/model/Book.h"
#include "host/model/Document.h"
#include "host/pdf/PdfExportSettings.h"

// The running host as its SDK objects see it: open documents and books, the action table,
// the plug-ins' classes, the session's PDF settings, faults and alerts. It is the runtime the
// free SDK operations reach.
namespace host::sdk {

// An alert as shown: the title, the text and the buttons; the answer from 1.
struct Alert {
    QString title, text;
    QStringList buttons;
    int answer = 0;
};

// One action of the action manager and where its menu items are.
struct ActionEntry {
    ActionID id = 0;
    ClassID component = kInvalidClass;
    QString name, area;
    bool enabled = true;
    std::int32_t key = 0, modifiers = 0;
    struct Place {
        QString menuPath;
        PMReal position;
    };
    std::vector<Place> places;
};

// A document and its book chapters as host objects.
class DocumentBoss;
class BookBoss;

class Runtime : public IHostRuntime {
public:
    struct Options {
        bool headless = false;
        ClassID unitClass = kPointsUnit;
    };
    explicit Runtime(Options options);
    ~Runtime() override;

    // IHostRuntime.
    ISession* GetSession() override;
    IPMUnknown* QueryUtils(PMIID iid) override;
    ICommand* CreateCommand(ClassID commandClass) override;
    ErrorCode ProcessCommand(ICommand* command) override;
    IPMUnknown* QueryPreferences(PMIID iid, const IActiveContext* context) override;
    IDataBase* GetDataBase(const IPMUnknown* object) override;
    std::int32_t ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                            const PMString& button3, std::int32_t defaultButton, std::int32_t cancelButton) override;
    PMString GetLastErrorText() override;
    void ClearLastError() override { lastError_.clear(); }

    Ledger& GetLedger() { return ledger_; }
    Faults& GetFaults() { return faults_; }
    const Options& GetOptions() const { return options_; }
    void SetUnitClass(ClassID unit) { options_.unitClass = unit; }

    // Documents, front last. Open answers the document already open from that file.
    DocumentBoss* OpenDocumentFile(const QString& path, QString* error);
    DocumentBoss* NewDocument(const QString& name);
    DocumentBoss* FrontDocument() const;
    const std::vector<DocumentBoss*>& Documents() const { return documents_; }
    // Closes the document; its object goes once the last reference to it is released.
    void CloseDocument(DocumentBoss* document);
    // Saves to its file (or NAME.lhd in the current folder when never saved); honours the save
    // fault. The reason of a failure goes to Note.
    bool SaveDocument(DocumentBoss* document);

    // A book (.lhb) rather than a document, by the file's extension.
    static bool IsBookFile(const QString& path);
    // Opens a document or a book by its extension; false with a one-line reason.
    bool Open(const QString& path, QString* error);

    // Books: opening one makes it active.
    BookBoss* OpenBookFile(const QString& path, QString* error);
    // The open book of that file; null when none.
    BookBoss* FindBook(const QString& path) const;
    const std::vector<BookBoss*>& Books() const { return books_; }
    BookBoss* ActiveBook() const { return activeBook_; }
    void SetActiveBook(BookBoss* book);
    // The Book panel's selection in the active book: 0-based chapter indices. Each book keeps
    // its own, so making another book active for a while loses nothing.
    void SelectChapters(const std::set<int>& chapters);
    std::set<int> SelectedChapters() const;

    // The PDF settings that processing a set-PDF-preferences command made the session's.
    PdfExportSettings& SessionPdfSettings() { return sessionPdf_; }

    // Actions.
    std::vector<ActionEntry>& Actions() { return actions_; }
    ActionEntry* FindAction(ActionID id);
    // Adds the action, or gives the one of that id this component, name and area. The caller
    // calls Changed once it has done with the entry.
    ActionEntry& AddAction(ClassID component, ActionID id, const QString& name, const QString& area);
    // Asks each plug-in's component to refresh its actions' state, then tells the window.
    void UpdateActionStates();
    // Performs the action when it is known and enabled (after a state update); false otherwise.
    bool PerformAction(ActionID id);

    // Plug-in classes and implementations.
    void RegisterImplementation(ImplementationID id, IObjectModel::CreateFunction create,
                                IObjectModel::DestroyFunction destroy);
    // A plug-in's class; `startup` false keeps its startup service from being run.
    void AddClass(const ClassDefinition& definition, bool startup = true);
    // Adds a menu command a plug-in's resources define.
    void AddResourceMenu(const MenuDefinition& menu);
    // A new object of the class as `iid`, referenced; null when missing or faulted.
    IPMUnknown* CreateInstance(ClassID classID, PMIID iid);
    // A new object of the class that the host keeps without a reference; null when missing.
    Boss* MakeInstance(ClassID classID);
    // Creates every plug-in startup service and calls its Startup, in loading order.
    void Startup();
    // Calls Shutdown on the startup services in reverse order, then lets go of the services
    // and action components, newest first.
    void Shutdown();

    // Modal states begun and not ended.
    std::int32_t BeginModalState();
    void EndModalState(std::int32_t token);
    const std::set<std::int32_t>& ModalStates() const { return modalStates_; }

    // Keeps the reason of a failed host operation and prints it on stderr unless quiet.
    void Note(const QString& reason);
    QString LastError() const { return lastError_; }
    void SetQuiet(bool quiet) { quiet_ = quiet; }

    const std::vector<Alert>& Alerts() const { return alerts_; }
    // Records an alert answered without showing (headless) and prints it on stderr.
    void RecordAlert(const Alert& alert);

    // Called when documents, books, the selection or the actions change (the window listens).
    std::function<void()> onChanged;
    void Changed() {
        if (onChanged) onChanged();
    }
    // Called to show a modal alert when not headless; answers the button from 1.
    std::function<int(const Alert&, int defaultButton, int cancelButton)> showAlert;
    // Told before each page an export writes (pages written of all); false when the user
    // cancelled it. Unset, nobody watches.
    std::function<bool(int written, int total)> exportProgress;
    // Told when an export that may have reported progress has ended.
    std::function<void()> exportEnded;

    // Reference problems: interfaces still referenced, excluding what the host keeps itself.
    std::vector<std::string> Leaks() const { return ledger_.Leaks(); }

private:
    IActionComponent* ComponentFor(ClassID component);

    Options options_;
    Ledger ledger_;
    Faults faults_;
    Boss* session_ = nullptr;
    Boss* context_ = nullptr;
    Boss* utils_ = nullptr;
    Boss* prefs_ = nullptr;
    std::vector<DocumentBoss*> documents_;
    std::vector<BookBoss*> books_;
    BookBoss* activeBook_ = nullptr;
    std::map<const BookBoss*, std::set<int>> selected_;
    PdfExportSettings sessionPdf_;
    std::vector<ActionEntry> actions_;
    struct Implementation {
        IObjectModel::CreateFunction create;
        IObjectModel::DestroyFunction destroy;
    };
    std::map<ImplementationID, Implementation> implementations_;
    struct ClassEntry {
        ClassDefinition definition;
        bool startup;
    };
    std::vector<ClassEntry> classes_;
    std::vector<IStartupShutdownService*> services_;
    std::vector<std::pair<ClassID, Boss*>> components_;
    std::set<std::int32_t> modalStates_;
    std::int32_t nextToken_ = 1;
    std::vector<Alert> alerts_;
    QString lastError_;
    bool quiet_ = false;
};

}  // namespace host::sdk
