// The session, the application, the object model, the action manager with its menu and
// shortcut managers, the utilities and the unit preferences.
#include "Objects.h"
#include "Text.h"
#include "hostsdk/Actions.h"
#include "hostsdk/Books.h"
#include "hostsdk/Documents.h"

namespace host::sdk {
namespace {

// Answers the active context from the context boss that MakeSession built. The pointer is kept raw
// and read on each call.
class Session : public Facet<ISession> {
public:
    Session(Boss* boss, Boss* context) : Facet(boss), context_(context) {}
    IActiveContext* GetActiveContext() const override { return context_->Get<IActiveContext>(); }

private:
    Boss* context_;
};

// Answers book questions from the runtime's current state. It also hands out the action-manager
// boss that MakeSession built.
class Application : public Facet<IApplication> {
public:
    Application(Boss* boss, Runtime& runtime, Boss* actionManager)
        : Facet(boss), runtime_(runtime), actionManager_(actionManager) {}
    IActionManager* QueryActionManager() const override {
        // Goes through QueryInterface on the action-manager boss. The static_cast relies on that
        // boss carrying the IActionManager facet that MakeActionManager adds.
        return static_cast<IActionManager*>(actionManager_->QueryInterface(kActionManagerIID));
    }
    std::int32_t GetOpenBookCount() const override { return std::int32_t(runtime_.Books().size()); }
    IPMUnknown* GetActiveBook() const override {
        // The ActiveBook fault is tested first, so a fault can make this answer null even while a
        // book is active. With no active book the answer is also null.
        if (runtime_.GetFaults().Strikes(Faults::Kind::ActiveBook) || !runtime_.ActiveBook()) return nullptr;
        return runtime_.ActiveBook()->Find(kBookIID);
    }

private:
    Runtime& runtime_;
    Boss* actionManager_;
};

class ObjectModel : public Facet<IObjectModel> {
public:
    ObjectModel(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    // The size argument is dropped. Only the create and destroy functions reach the runtime, which
    // decides what a second registration of the same id does.
    void RegisterImplementation(ImplementationID id, CreateFunction create, DestroyFunction destroy,
                                std::size_t) override {
        runtime_.RegisterImplementation(id, create, destroy);
    }
    IPMUnknown* CreateInstance(ClassID classID, PMIID iid) override { return runtime_.CreateInstance(classID, iid); }

private:
    Runtime& runtime_;
};

// It has no behaviour of its own. It exists so that the session's GetActiveContext has an
// IActiveContext facet to return.
class ActiveContext : public Facet<IActiveContext> {
public:
    using Facet::Facet;
};

class ActionManager : public Facet<IActionManager> {
public:
    ActionManager(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    // An action is valid exactly when the runtime's action table holds its id.
    bool IsValidAction(ActionID action) const override { return runtime_.FindAction(action) != nullptr; }
    // The four trailing integers are ignored. The runtime's AddAction either appends an entry or
    // rewrites the existing one's component, name and area, and it leaves Changed to its caller,
    // so Changed is called right after.
    void AddAction(ClassID component, ActionID action, const PMString& name, const PMString& area, std::int32_t,
                   std::int32_t, std::int32_t, std::int32_t) override {
        runtime_.AddAction(component, action, Text(name), Text(area));
        runtime_.Changed();
    }

private:
    Runtime& runtime_;
};

class MenuManager : public Facet<IMenuManager> {
public:
    MenuManager(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    // The action must already exist. The trailing integers are ignored, and each action keeps one
    // place per menu path.
    void AddMenuItem(ActionID action, const PMString& menuPath, PMReal position, std::int32_t,
                     std::int32_t) override {
        ActionEntry* entry = runtime_.FindAction(action);
        if (!entry) return;  // a menu item needs its action first
        const QString path = Text(menuPath);
        for (ActionEntry::Place& place : entry->places) {
            if (place.menuPath == path) {  // one item per menu: adding again moves it
                place.position = position;
                runtime_.Changed();
                return;
            }
        }
        // A menu path not yet used by this action adds a place. Adding one action under two paths
        // gives two places; repeating a path only moves the item to the new position.
        entry->places.push_back({path, position});
        runtime_.Changed();
    }

private:
    Runtime& runtime_;
};

// Each action holds one key and modifier pair, so a new shortcut replaces the old one. The string
// argument is ignored.
class ShortcutManager : public Facet<IShortcutManager> {
public:
    ShortcutManager(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    void AddShortcut(ActionID action, const PMString&, std::int32_t key, std::int32_t modifiers) override {
        ActionEntry* entry = runtime_.FindAction(action);
        // Unknown actions are ignored. An unchanged shortcut returns before Changed, so listeners
        // hear only of real changes.
        if (!entry || (entry->key == key && entry->modifiers == modifiers)) return;
        entry->key = key;
        entry->modifiers = modifiers;
        runtime_.Changed();
    }

private:
    Runtime& runtime_;
};

class FrontDocumentUtils : public Facet<IFrontDocumentUtils> {
public:
    FrontDocumentUtils(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    IDocument* GetFrontDocument() const override {
        DocumentBoss* front = runtime_.FrontDocument();
        return front ? front->Get<IDocument>() : nullptr;
    }

private:
    Runtime& runtime_;
};

class DocumentUtils : public Facet<IDocumentUtils> {
public:
    DocumentUtils(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    ErrorCode SaveDocument(IDocument* document) override {
        // Boss::Of maps the interface back to its boss. The dynamic_cast rejects any interface
        // whose boss is not a document, and such a call fails before the runtime is reached.
        auto* boss = dynamic_cast<DocumentBoss*>(Boss::Of(document));
        if (!boss) return kFailure;
        return runtime_.SaveDocument(boss) ? kSuccess : kFailure;
    }
    // The three integer arguments are ignored. Once the boss is a document, closing always answers
    // success.
    ErrorCode CloseDocument(IDocument* document, std::int32_t, std::int32_t, std::int32_t) override {
        auto* boss = dynamic_cast<DocumentBoss*>(Boss::Of(document));
        if (!boss) return kFailure;
        runtime_.CloseDocument(boss);
        return kSuccess;
    }

private:
    Runtime& runtime_;
};

class OpenDocumentUtils : public Facet<IOpenDocumentUtils> {
public:
    OpenDocumentUtils(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    ErrorCode OpenDocument(const IDFile& file, UIDRef& document) override {
        // A struck Open fault fails before the file is touched, and no reason goes to Note. A real
        // failure's reason does go to Note, which keeps it as the last error.
        if (runtime_.GetFaults().Strikes(Faults::Kind::Open)) return kFailure;
        QString error;
        DocumentBoss* boss = runtime_.OpenDocumentFile(Text(file), &error);
        if (!boss) {
            runtime_.Note(error);
            return kFailure;
        }
        // The answer is the root UID of the document's database. When that file was already open,
        // the runtime answers the open document, so the same database comes back.
        document = UIDRef{boss->DataBase(), kRootUID};
        return kSuccess;
    }

private:
    Runtime& runtime_;
};

class ModalStateUtils : public Facet<IModalStateUtils> {
public:
    ModalStateUtils(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    std::int32_t BeginModalState() override { return runtime_.BeginModalState(); }
    void EndModalState(std::int32_t token) override { runtime_.EndModalState(token); }

private:
    Runtime& runtime_;
};

class ShortcutUtils : public Facet<IShortcutUtils> {
public:
    using Facet::Facet;
    // Splits the text on '+'. Each part but the last must name a modifier (Alt, Shift, Ctrl or
    // Control, in any case), and the last part must be a single character, taken upper-cased as
    // the key. For example, "ctrl + shift + s" gives Control and Shift with key 'S'. "Ctrl+F5"
    // fails because its last part has two characters, and "Meta+S" fails on the unknown modifier.
    bool ParseShortcutString(const PMString& text, std::int32_t& key, std::int32_t& modifiers) const override {
        std::int32_t mods = 0;
        std::int32_t k = 0;
        const QStringList parts = Text(text).split(QLatin1Char('+'));
        for (int i = 0; i < parts.size(); ++i) {
            const QString part = parts[i].trimmed();
            const bool last = i == parts.size() - 1;
            if (!last) {
                if (part.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0) mods |= kAltModifier;
                else if (part.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0) mods |= kShiftModifier;
                else if (part.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0 ||
                         part.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0) mods |= kControlModifier;
                else return false;
            } else {
                // An empty last part, as in "Ctrl+" or an empty string, fails here.
                if (part.size() != 1) return false;
                k = part.toUpper().at(0).unicode();
            }
        }
        // k is 0 only when the last part is a NUL character. On this and every other failure, key
        // and modifiers keep whatever the caller had in them.
        if (k == 0) return false;
        key = k;
        modifiers = mods;
        return true;
    }
};

class BookUtils : public Facet<IBookUtils> {
public:
    BookUtils(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    void SetActiveBook(IPMUnknown* book) override {
        if (auto* boss = dynamic_cast<BookBoss*>(Boss::Of(book))) runtime_.SetActiveBook(boss);
    }
    // The chapter count is answered for any book, but selections are appended only for the active
    // book, because the runtime's SelectedChapters reads the active book's selection. Indices
    // become UIDs counted from kFirstChapterUID, so a selection of {0, 2} appends kFirstChapterUID
    // and kFirstChapterUID + 2. The list is appended to, not cleared first.
    std::int32_t GetSelectedChapters(const IPMUnknown* book, UIDList& selected) const override {
        auto* boss = dynamic_cast<BookBoss*>(Boss::Of(book));
        // A non-book answers 0 and leaves the list untouched.
        if (!boss) return 0;
        if (boss == runtime_.ActiveBook()) {
            for (int index : runtime_.SelectedChapters()) selected.Append(kFirstChapterUID + UID(index));
        }
        return std::int32_t(boss->Model().Chapters().size());
    }

private:
    Runtime& runtime_;
};

class UnitPrefs : public Facet<IUnitPrefs> {
public:
    UnitPrefs(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    // Read from the runtime's options on every call, so SetUnitClass takes effect at once.
    ClassID GetUnitClass() const override { return runtime_.GetOptions().unitClass; }

private:
    Runtime& runtime_;
};

// Made through the runtime's ledger under the label "active context". It carries one facet with no
// state.
Boss* MakeActiveContext(Runtime& runtime) {
    Boss* boss = runtime.GetLedger().Make<Boss>("active context");
    boss->AddFacet(std::make_unique<ActiveContext>(boss), "IActiveContext");
    return boss;
}

// The action manager: IActionManager, IMenuManager, IShortcutManager.
Boss* MakeActionManager(Runtime& runtime) {
    Boss* boss = runtime.GetLedger().Make<Boss>("action manager");
    boss->AddFacet(std::make_unique<ActionManager>(boss, runtime), "IActionManager");
    boss->AddFacet(std::make_unique<MenuManager>(boss, runtime), "IMenuManager");
    boss->AddFacet(std::make_unique<ShortcutManager>(boss, runtime), "IShortcutManager");
    return boss;
}

}  // namespace

// The context and the action manager are made first because the Session and Application facets
// keep pointers to them. Only the session boss is returned; the other two are reached through its
// facets.
Boss* MakeSession(Runtime& runtime) {
    Boss* context = MakeActiveContext(runtime);
    Boss* actions = MakeActionManager(runtime);
    Boss* boss = runtime.GetLedger().Make<Boss>("session");
    boss->AddFacet(std::make_unique<Session>(boss, context), "ISession");
    boss->AddFacet(std::make_unique<Application>(boss, runtime, actions), "IApplication");
    boss->AddFacet(std::make_unique<ObjectModel>(boss, runtime), "IObjectModel");
    return boss;
}

// One boss carries six utility facets. All of them except ShortcutUtils forward to the runtime.
Boss* MakeUtilities(Runtime& runtime) {
    Boss* boss = runtime.GetLedger().Make<Boss>("utilities");
    boss->AddFacet(std::make_unique<FrontDocumentUtils>(boss, runtime), "IFrontDocumentUtils");
    boss->AddFacet(std::make_unique<DocumentUtils>(boss, runtime), "IDocumentUtils");
    boss->AddFacet(std::make_unique<OpenDocumentUtils>(boss, runtime), "IOpenDocumentUtils");
    boss->AddFacet(std::make_unique<ModalStateUtils>(boss, runtime), "IModalStateUtils");
    boss->AddFacet(std::make_unique<ShortcutUtils>(boss), "IShortcutUtils");
    boss->AddFacet(std::make_unique<BookUtils>(boss, runtime), "IBookUtils");
    return boss;
}

// The preferences boss carries only the unit preference, which reads the runtime's options.
Boss* MakePreferences(Runtime& runtime) {
    Boss* boss = runtime.GetLedger().Make<Boss>("preferences");
    boss->AddFacet(std::make_unique<UnitPrefs>(boss, runtime), "IUnitPrefs");
    return boss;
}

}  // namespace host::sdk
