/*
 * Holds the host's state for one session and answers the SDK's calls against it. That state covers
 * documents, books, the active book with its chapter selection, menu actions, plug-in classes and
 * implementations, startup services and modal states. Plug-ins fill the class and implementation
 * tables first, and MakeInstance then builds objects from them. ComponentFor and Startup keep the
 * objects that must outlive one call in components_ until Shutdown. Each injected fault is checked
 * through faults_ at the point it guards.
 */
#include "Runtime.h"

#include <algorithm>
#include <cstdio>

#include <QFileInfo>

#include "Objects.h"
#include "Text.h"
#include "hostsdk/PDFExport.h"

namespace host::sdk {
namespace {

// Gives labels for the interfaces that plug-in classes can bring, used when adding them to an
// object. Any other interface answers null.
const char* PlugInInterfaceName(PMIID iid) {
    switch (iid) {
    case kActionComponentIID: return "IActionComponent";
    case kStartupShutdownIID: return "IStartupShutdownService";
    default: return nullptr;
    }
}

// The host's list for one component's state update.
class StateList : public IActionStateList {
public:
    // The list holds pointers into actions_, so it must not outlive the UpdateActionStates call
    // that builds it.
    explicit StateList(std::vector<ActionEntry*> entries) : entries_(std::move(entries)) {}
    std::int32_t Length() const override { return std::int32_t(entries_.size()); }
    // Indexes outside the list answer action 0 here and are ignored by the setters.
    ActionID GetNthAction(std::int32_t i) const override { return Valid(i) ? entries_[std::size_t(i)]->id : 0; }
    void SetNthActionEnabled(std::int32_t i, bool enabled) override {
        if (Valid(i)) entries_[std::size_t(i)]->enabled = enabled;
    }
    void SetNthActionName(std::int32_t i, const PMString& name) override {
        if (Valid(i)) entries_[std::size_t(i)]->name = Text(name);
    }

private:
    bool Valid(std::int32_t i) const { return i >= 0 && std::size_t(i) < entries_.size(); }
    std::vector<ActionEntry*> entries_;
};

}  // namespace

Runtime::Runtime(Options options) : options_(options) {
    // The gate asks faults_ about each interface, so an iface fault for an IID hides that
    // interface on objects of this ledger.
    ledger_.SetGate([this](PMIID iid) { return faults_.Strikes(Faults::Kind::Interface, iid); });
    session_ = MakeSession(*this);
    utils_ = MakeUtilities(*this);
    prefs_ = MakePreferences(*this);
}

Runtime::~Runtime() = default;

ISession* Runtime::GetSession() { return session_->Get<ISession>(); }

IPMUnknown* Runtime::QueryUtils(PMIID iid) { return utils_->QueryInterface(iid); }

ICommand* Runtime::CreateCommand(ClassID commandClass) {
    // The new object is asked for kCommandIID and the answer is cast to ICommand. The result is
    // null when the class is missing or struck by a class fault.
    return static_cast<ICommand*>(CreateInstance(commandClass, kCommandIID));
}

ErrorCode Runtime::ProcessCommand(ICommand* command) {
    auto* boss = dynamic_cast<CommandBoss*>(Boss::Of(command));
    if (!boss) return kFailure;
    // The process fault is keyed by the command's class and checked before Process, so the
    // command's work does not run when it strikes.
    if (faults_.Strikes(Faults::Kind::Process, boss->GetClass())) return kFailure;
    return boss->Process();
}

IPMUnknown* Runtime::QueryPreferences(PMIID iid, const IActiveContext*) { return prefs_->QueryInterface(iid); }

IDataBase* Runtime::GetDataBase(const IPMUnknown* object) {
    Boss* boss = Boss::Of(object);
    // Only documents and books have a database, and any other object answers null.
    if (auto* doc = dynamic_cast<DocumentBoss*>(boss)) return doc->DataBase();
    if (auto* book = dynamic_cast<BookBoss*>(boss)) return book->DataBase();
    return nullptr;
}

std::int32_t Runtime::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                                 const PMString& button3, std::int32_t defaultButton, std::int32_t cancelButton) {
    Alert alert;
    alert.title = QStringLiteral("layout-host");
    alert.text = Text(message);
    for (const PMString* b : {&button1, &button2, &button3})
        if (!b->IsEmpty()) alert.buttons << Text(*b);
    // Headless runs, and runs with no showAlert set, answer the default button and log the alert.
    // Otherwise the callback's answer is kept but not printed.
    if (options_.headless || !showAlert) {
        alert.answer = defaultButton;
        RecordAlert(alert);
        return defaultButton;
    }
    alert.answer = showAlert(alert, defaultButton, cancelButton);
    alerts_.push_back(alert);
    return alert.answer;
}

void Runtime::RecordAlert(const Alert& alert) {
    alerts_.push_back(alert);
    QString text = alert.text;
    // Escaping newlines keeps each alert on one line of stderr, so a message 'A', newline, 'B'
    // prints as A\nB.
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::fprintf(stderr, "alert\t%s\t%s\n", alert.title.toUtf8().constData(), text.toUtf8().constData());
    std::fflush(stderr);
}

PMString Runtime::GetLastErrorText() { return Pm(lastError_); }

void Runtime::Note(const QString& reason) {
    // The reason is stored even when quiet_, so GetLastErrorText still answers it.
    lastError_ = reason;
    if (!quiet_) std::fprintf(stderr, "layout-host: %s\n", reason.toUtf8().constData());
}

DocumentBoss* Runtime::OpenDocumentFile(const QString& path, QString* error) {
    const QFileInfo file(path);
    // A saved document whose file matches by QFileInfo comparison is answered again instead of
    // being loaded a second time. Unsaved documents are never matched.
    for (DocumentBoss* d : documents_)
        if (d->Model().IsSaved() && QFileInfo(d->Model().FilePath()) == file) return d;
    auto model = std::make_unique<Document>();
    if (!model->Load(file.absoluteFilePath(), error)) return nullptr;
    // The newest document goes last and so becomes the front document.
    DocumentBoss* boss = ledger_.Make<DocumentBoss>(*this, std::move(model));
    documents_.push_back(boss);
    Changed();
    return boss;
}

DocumentBoss* Runtime::NewDocument(const QString& name) {
    DocumentBoss* boss = ledger_.Make<DocumentBoss>(*this, std::make_unique<Document>(Document::NewNamed(name)));
    documents_.push_back(boss);
    Changed();
    return boss;
}

DocumentBoss* Runtime::FrontDocument() const { return documents_.empty() ? nullptr : documents_.back(); }

void Runtime::CloseDocument(DocumentBoss* document) {
    const auto it = std::find(documents_.begin(), documents_.end(), document);
    if (it == documents_.end()) return;
    documents_.erase(it);
    // The host stops keeping the object, which then lives only through the references others hold.
    document->SetKept(false);
    Changed();
}

bool Runtime::SaveDocument(DocumentBoss* document) {
    QString reason;
    bool saved = false;
    // The fault is checked first, so a struck save never reaches the model. Every failure,
    // injected or not, goes to Note, and Changed runs either way.
    if (faults_.Strikes(Faults::Kind::Save)) {
        reason = QStringLiteral("save: failure injected");
    } else if (document->Model().Save(QString(), &reason)) {
        saved = true;
    } else {
        reason = QStringLiteral("save: ") + reason;
    }
    if (!saved) Note(reason);
    Changed();
    return saved;
}

// The test ignores case, so 'Guide.LHB' opens as a book and any other path opens as a document.
bool Runtime::IsBookFile(const QString& path) { return path.endsWith(QLatin1String(".lhb"), Qt::CaseInsensitive); }

bool Runtime::Open(const QString& path, QString* error) {
    return IsBookFile(path) ? OpenBookFile(path, error) != nullptr : OpenDocumentFile(path, error) != nullptr;
}

BookBoss* Runtime::OpenBookFile(const QString& path, QString* error) {
    // A book that is already open is made active again instead of being loaded twice.
    if (BookBoss* open = FindBook(path)) {
        SetActiveBook(open);
        return open;
    }
    auto model = std::make_unique<Book>();
    if (!model->Load(QFileInfo(path).absoluteFilePath(), error)) return nullptr;
    BookBoss* boss = ledger_.Make<BookBoss>(*this, std::move(model));
    books_.push_back(boss);
    SetActiveBook(boss);
    return boss;
}

BookBoss* Runtime::FindBook(const QString& path) const {
    const QFileInfo file(path);
    for (BookBoss* b : books_)
        if (QFileInfo(b->Model().FilePath()) == file) return b;
    return nullptr;
}

void Runtime::SetActiveBook(BookBoss* book) {
    // No Changed is sent when the book is already active.
    if (book == activeBook_) return;
    activeBook_ = book;
    Changed();
}

void Runtime::SelectChapters(const std::set<int>& chapters) {
    if (!activeBook_) return;
    // Selections are kept per book, so switching the active book away and back restores its
    // chapters. Without an active book the call does nothing.
    selected_[activeBook_] = chapters;
    Changed();
}

std::set<int> Runtime::SelectedChapters() const {
    const auto it = selected_.find(activeBook_);
    return it == selected_.end() ? std::set<int>() : it->second;
}

ActionEntry* Runtime::FindAction(ActionID id) {
    const auto it = std::find_if(actions_.begin(), actions_.end(), [&](const ActionEntry& a) { return a.id == id; });
    return it == actions_.end() ? nullptr : &*it;
}

ActionEntry& Runtime::AddAction(ClassID component, ActionID id, const QString& name, const QString& area) {
    // An existing id is updated in place: component, name and area are replaced, while its enabled
    // state and places stay.
    ActionEntry* entry = FindAction(id);
    if (!entry) {
        actions_.emplace_back();
        entry = &actions_.back();
        entry->id = id;
    }
    entry->component = component;
    entry->name = name;
    entry->area = area;
    return *entry;
}

void Runtime::UpdateActionStates() {
    // Components are collected in order of first appearance, and each gets one StateList holding
    // all its entries.
    std::vector<ClassID> components;
    for (const ActionEntry& a : actions_)
        if (std::find(components.begin(), components.end(), a.component) == components.end())
            components.push_back(a.component);
    for (ClassID c : components) {
        // ComponentFor may create the component on first use and keep it.
        IActionComponent* component = ComponentFor(c);
        std::vector<ActionEntry*> entries;
        for (ActionEntry& a : actions_)
            if (a.component == c) entries.push_back(&a);
        if (!component) {
            for (ActionEntry* a : entries) a->enabled = false;  // nobody can perform them
            continue;
        }
        StateList list(entries);
        component->UpdateActionStates(&list);
    }
    Changed();
}

bool Runtime::PerformAction(ActionID id) {
    // States are refreshed first, so enabled reflects the current state rather than the last
    // update.
    UpdateActionStates();
    const ActionEntry* entry = FindAction(id);
    if (!entry || !entry->enabled) return false;
    IActionComponent* component = ComponentFor(entry->component);
    if (!component) return false;
    component->DoAction(id);
    Changed();
    return true;
}

void Runtime::RegisterImplementation(ImplementationID id, IObjectModel::CreateFunction create,
                                     IObjectModel::DestroyFunction destroy) {
    // A second registration of the same id replaces the first.
    implementations_[id] = Implementation{create, destroy};
}

void Runtime::AddClass(const ClassDefinition& definition, bool startup) {
    classes_.push_back({definition, startup});
}

void Runtime::AddResourceMenu(const MenuDefinition& menu) {
    // Only the first menu resource for an action is taken, so later ones with the same action add
    // no place.
    if (FindAction(menu.action)) return;
    ActionEntry& entry =
        AddAction(menu.component, menu.action, QString::fromUtf8(menu.name), QString::fromUtf8(menu.area));
    entry.places.push_back({QString::fromUtf8(menu.menuPath), menu.position});
    Changed();
}

Boss* Runtime::MakeInstance(ClassID classID) {
    // The class fault is checked before anything is made, so a struck class answers null for
    // plug-in and host classes alike.
    if (faults_.Strikes(Faults::Kind::Class, classID)) return nullptr;
    const bool pluginClass = std::any_of(classes_.begin(), classes_.end(),
                                         [&](const ClassEntry& c) { return c.definition.classID == classID; });
    // Classes that no plug-in declared go to the host's own objects.
    if (!pluginClass) return MakeHostObject(*this, classID);
    char name[48];
    // Class 0x2505 gives the name 'plug-in object of class 0x2505'.
    std::snprintf(name, sizeof name, "plug-in object of class 0x%X", unsigned(classID));
    Boss* boss = ledger_.Make<Boss>(name, classID);
    // Each class entry of this class adds one interface. An entry with no registered create
    // function, or whose create answers null, is skipped, so the object may answer fewer
    // interfaces than declared.
    for (const ClassEntry& c : classes_) {
        if (c.definition.classID != classID) continue;
        const auto impl = implementations_.find(c.definition.implementation);
        if (impl == implementations_.end() || !impl->second.create) continue;
        IPMUnknown* object = impl->second.create(boss->ProxyFor(c.definition.iid));
        if (!object) continue;
        boss->AddInterface(c.definition.iid, object, PlugInInterfaceName(c.definition.iid));
        // The destroy function is queued together with its object, to run when the boss is
        // destroyed.
        if (impl->second.destroy) boss->onDestroy.push_back([d = impl->second.destroy, object] { d(object); });
    }
    return boss;
}

IPMUnknown* Runtime::CreateInstance(ClassID classID, PMIID iid) {
    Boss* boss = MakeInstance(classID);
    if (!boss) return nullptr;
    // The interface is taken before the keep is dropped, so the answer's reference holds the
    // object.
    IPMUnknown* answer = boss->QueryInterface(iid);
    boss->SetKept(false);  // from now on it lives as long as references to it
    return answer;
}

IActionComponent* Runtime::ComponentFor(ClassID component) {
    // Components are cached per class. A failed creation is not cached, so the next call tries
    // again and counts as another class-fault occasion.
    for (const auto& [c, boss] : components_)
        if (c == component) return boss->Get<IActionComponent>();
    Boss* boss = MakeInstance(component);
    if (!boss) return nullptr;
    components_.emplace_back(component, boss);
    return boss->Get<IActionComponent>();
}

void Runtime::Startup() {
    for (const ClassEntry& c : classes_) {
        // Only startup-service classes of plug-ins that asked for startup qualify. Services start
        // in class order, and their objects are kept in components_ for Shutdown.
        if (c.definition.iid != kStartupShutdownIID || !c.startup) continue;
        Boss* boss = MakeInstance(c.definition.classID);
        auto* service = boss ? boss->Get<IStartupShutdownService>() : nullptr;
        if (!service) continue;
        components_.emplace_back(c.definition.classID, boss);
        services_.push_back(service);
        service->Startup();
    }
}

void Runtime::Shutdown() {
    // Services shut down in the reverse order of their start, then the kept objects are released,
    // last first.
    for (auto it = services_.rbegin(); it != services_.rend(); ++it) (*it)->Shutdown();
    services_.clear();
    while (!components_.empty()) {
        Boss* boss = components_.back().second;
        components_.pop_back();
        boss->SetKept(false);
    }
}

std::int32_t Runtime::BeginModalState() {
    // Tokens count up, so each call answers a new one. Ending an unknown or already ended token
    // does nothing and sends no Changed.
    const std::int32_t token = nextToken_++;
    modalStates_.insert(token);
    Changed();
    return token;
}

void Runtime::EndModalState(std::int32_t token) {
    if (modalStates_.erase(token)) Changed();
}

}  // namespace host::sdk
