#pragma once

#include <memory>
#include <vector>

#include "Boss.h"
#include "Runtime.h"
#include "hostsdk/UIDList.h"

// The host objects behind the SDK interfaces, made by the runtime.
namespace host::sdk {

// UIDs inside a document's or book's database.
constexpr UID kRootUID = 1;
constexpr UID kFirstPageUID = 100;
constexpr UID kFirstChapterUID = 100;

// An open (or closed, still referenced) document: IDocument, IPageList, IUsedFontList.
class DocumentBoss : public Boss {
public:
    DocumentBoss(Ledger& ledger, Runtime& runtime, std::unique_ptr<Document> model);
    ~DocumentBoss() override;
    Document& Model() const { return *model_; }
    IDataBase* DataBase();
    Runtime& GetRuntime() const { return runtime_; }

private:
    class Store;
    Runtime& runtime_;
    std::unique_ptr<Document> model_;
    std::unique_ptr<Store> db_;
};

// An open book: IBook and IBookContentList; its chapters are objects of its database that
// answer IBookContent.
class BookBoss : public Boss {
public:
    BookBoss(Ledger& ledger, Runtime& runtime, std::unique_ptr<Book> model);
    ~BookBoss() override;
    Book& Model() const { return *model_; }
    IDataBase* DataBase();
    Runtime& GetRuntime() const { return runtime_; }
    // The chapter of a UID, -1 when it names none.
    int ChapterIndex(UID uid) const;
    Boss* Chapter(int index) const { return chapters_.at(std::size_t(index)); }

private:
    class Store;
    Runtime& runtime_;
    std::unique_ptr<Book> model_;
    std::unique_ptr<Store> db_;
    std::vector<Boss*> chapters_;
};

// A command: answers ICommand and its data interfaces; processing it does its work.
class CommandBoss : public Boss {
public:
    using Boss::Boss;
    virtual ErrorCode Process() = 0;
};

// The session: ISession, IApplication, IObjectModel.
Boss* MakeSession(Runtime& runtime);
// The utilities: front document, document, open-document, modal-state, shortcut and book utilities.
Boss* MakeUtilities(Runtime& runtime);
// The preferences of the active context: IUnitPrefs.
Boss* MakePreferences(Runtime& runtime);
// A new object of one of the host's own classes (commands, packagers, the package report),
// kept until the caller has taken its reference and unkeeps it. Null for a class the host does not have.
Boss* MakeHostObject(Runtime& runtime, ClassID classID);

}  // namespace host::sdk
