// Documents and books as host objects, with their databases.
#include <QFileInfo>

#include "Objects.h"
#include "Text.h"
#include "host/model/Fonts.h"
#include "host/pdf/PageRange.h"
#include "hostsdk/Books.h"
#include "hostsdk/Documents.h"

namespace host::sdk {
namespace {

// Answers IDocument by reading the document model on each call, so the name and saved state follow
// later changes to the model.
class DocumentFacet : public Facet<IDocument> {
public:
    explicit DocumentFacet(DocumentBoss* boss) : Facet(boss), doc_(boss) {}
    PMString GetName() const override { return Pm(doc_->Model().DisplayName()); }
    bool IsSaved() const override { return doc_->Model().IsSaved(); }

private:
    DocumentBoss* doc_;
};

// Page ranges of a document as UIDs; false with the reason when the text names no page.
bool ParsePageRangeUIDs(const DocumentBoss& document, const QString& text, UIDList& pages, QString* error) {
    std::vector<int> indices;
    // Indices map to UIDs as in GetNthPageUID, so index 2 becomes UID 102. Nothing is appended
    // unless the whole text parses, and pages is added to, never cleared.
    if (!ParsePageRange(text, int(document.Model().pages.size()), indices, error)) return false;
    for (int index : indices) pages.Append(kFirstPageUID + UID(index));
    return true;
}

class PageList : public Facet<IPageList> {
public:
    explicit PageList(DocumentBoss* boss) : Facet(boss), doc_(boss) {}
    std::int32_t GetPageCount() const override { return std::int32_t(doc_->Model().pages.size()); }
    // Page UIDs run from kFirstPageUID in page order, so a 3-page document answers 100, 101 and
    // 102. Any index outside 0..count-1 answers kInvalidUID.
    UID GetNthPageUID(std::int32_t i) const override {
        return i >= 0 && i < GetPageCount() ? kFirstPageUID + UID(i) : kInvalidUID;
    }
    ErrorCode ParsePageRange(const PMString& range, UIDList& pages) const override {
        // The fault is checked before parsing, so every call is one occasion of a page-range
        // fault, even when the text would parse.
        if (doc_->GetRuntime().GetFaults().Strikes(Faults::Kind::PageRange)) return kFailure;
        QString error;
        if (ParsePageRangeUIDs(*doc_, Text(range), pages, &error)) return kSuccess;
        // The reason goes to Note, which makes it the runtime's last error text.
        doc_->GetRuntime().Note(QStringLiteral("page range: ") + error);
        return kFailure;
    }

private:
    DocumentBoss* doc_;
};

class UsedFontList : public Facet<IUsedFontList> {
public:
    explicit UsedFontList(DocumentBoss* boss) : Facet(boss), doc_(boss) {}
    void Refresh() override {
        missing_ = MissingFonts(doc_->Model());
        refreshed_ = true;
    }
    std::int32_t GetMissingFontCount() const override { return std::int32_t(Missing().size()); }
    PMString GetMissingFontName(std::int32_t i) const override {
        const auto& missing = Missing();
        return i >= 0 && std::size_t(i) < missing.size() ? Pm(missing[std::size_t(i)].Name()) : PMString();
    }

private:
    // The missing fonts are computed on first use and kept, so later model changes show only after
    // Refresh is called again. The const_cast lets the const getters fill the cache.
    const std::vector<FontFace>& Missing() const {
        if (!refreshed_) const_cast<UsedFontList*>(this)->Refresh();
        return missing_;
    }
    DocumentBoss* doc_;
    std::vector<FontFace> missing_;
    bool refreshed_ = false;
};

class BookFacet : public Facet<IBook> {
public:
    explicit BookFacet(BookBoss* boss) : Facet(boss), book_(boss) {}
    IDFile GetBookFile() const override { return File(book_->Model().FilePath()); }
    bool IsModified() const override { return book_->Model().IsModified(); }
    ErrorCode Save() override {
        // The injected fault answers failure before the model's Save runs.
        if (book_->GetRuntime().GetFaults().Strikes(Faults::Kind::SaveBook)) return kFailure;
        QString error;
        // The model's reason is dropped here, and only success or failure reaches the caller.
        return book_->Model().Save(QString(), &error) ? kSuccess : kFailure;
    }

private:
    BookBoss* book_;
};

class BookContentList : public Facet<IBookContentList> {
public:
    explicit BookContentList(BookBoss* boss) : Facet(boss), book_(boss) {}
    std::int32_t GetChapterCount() const override { return std::int32_t(book_->Model().Chapters().size()); }
    UID GetNthChapter(std::int32_t i) const override {
        // Chapter UIDs follow the same scheme as pages, starting at kFirstChapterUID in the book's
        // chapter order.
        return i >= 0 && i < GetChapterCount() ? kFirstChapterUID + UID(i) : kInvalidUID;
    }

private:
    BookBoss* book_;
};

class BookContent : public Facet<IBookContent> {
public:
    // boss is the chapter's own object and book is the book that holds it. index is the chapter's
    // position in the book model's chapter list, fixed when the book object is built.
    BookContent(Boss* boss, BookBoss* book, int index) : Facet(boss), book_(book), index_(index) {}
    IDFile GetFile() const override {
        return File(book_->Model().Chapters().value(index_));
    }

private:
    BookBoss* book_;
    int index_;
};

}  // namespace

// A document's database: the document itself at the root.
class DocumentBoss::Store : public IDataBase {
public:
    explicit Store(DocumentBoss* doc) : doc_(doc) {}
    IPMUnknown* Instantiate(UID uid, PMIID iid) const override {
        // Only the root UID resolves, to the document's own interfaces. Page UIDs from PageList
        // are not objects of this database and answer null.
        return uid == kRootUID ? doc_->QueryInterface(iid) : nullptr;
    }
    UID GetRootUID() const override { return kRootUID; }

private:
    DocumentBoss* doc_;
};

// The base Boss is built before model_ takes ownership, so model is still valid for the display
// name. db_ is declared after model_ and is given this.
DocumentBoss::DocumentBoss(Ledger& ledger, Runtime& runtime, std::unique_ptr<Document> model)
    : Boss(ledger, "document " + model->DisplayName().toStdString()),
      runtime_(runtime),
      model_(std::move(model)),
      db_(std::make_unique<Store>(this)) {
    AddFacet(std::make_unique<DocumentFacet>(this), "IDocument");
    AddFacet(std::make_unique<PageList>(this), "IPageList");
    AddFacet(std::make_unique<UsedFontList>(this), "IUsedFontList");
}

// Defined here, where Store is complete, so that unique_ptr can destroy it.
DocumentBoss::~DocumentBoss() = default;

IDataBase* DocumentBoss::DataBase() { return db_.get(); }

// A book's database: the book at the root, its chapters after it.
class BookBoss::Store : public IDataBase {
public:
    explicit Store(BookBoss* book) : book_(book) {}
    IPMUnknown* Instantiate(UID uid, PMIID iid) const override {
        // After the root, chapter UIDs resolve to the chapter objects built by the constructor:
        // UID 101 goes to chapter 1.
        if (uid == kRootUID) return book_->QueryInterface(iid);
        const int index = book_->ChapterIndex(uid);
        return index >= 0 ? book_->Chapter(index)->QueryInterface(iid) : nullptr;
    }
    UID GetRootUID() const override { return kRootUID; }

private:
    BookBoss* book_;
};

BookBoss::BookBoss(Ledger& ledger, Runtime& runtime, std::unique_ptr<Book> model)
    : Boss(ledger, "book " + model->DisplayName().toStdString()),
      runtime_(runtime),
      model_(std::move(model)),
      db_(std::make_unique<Store>(this)) {
    AddFacet(std::make_unique<BookFacet>(this), "IBook");
    AddFacet(std::make_unique<BookContentList>(this), "IBookContentList");
    // One chapter object is made per chapter, in the model's order, so chapters_[i] matches UID
    // kFirstChapterUID + i. Each object holds its index rather than the chapter's path.
    for (int i = 0; i < model_->Chapters().size(); ++i) {
        Boss* chapter = ledger.Make<Boss>("chapter " + QFileInfo(model_->Chapters()[i]).fileName().toStdString() +
                                          " of " + model_->DisplayName().toStdString());
        chapter->AddFacet(std::make_unique<BookContent>(chapter, this, i), "IBookContent");
        chapters_.push_back(chapter);
    }
}

BookBoss::~BookBoss() = default;

IDataBase* BookBoss::DataBase() { return db_.get(); }

int BookBoss::ChapterIndex(UID uid) const {
    // The uid >= kFirstChapterUID test rejects UIDs below the first chapter, such as kRootUID,
    // whose index would be negative. With 3 chapters, 100 gives 0, 102 gives 2 and 103 gives -1.
    const int index = int(uid) - int(kFirstChapterUID);
    return uid >= kFirstChapterUID && index < int(chapters_.size()) ? index : -1;
}

}  // namespace host::sdk
