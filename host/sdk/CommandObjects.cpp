// The host's commands and objects that plug-ins create: PDF export, PDF export preferences,
// book export, document and book packagers and the package report.
#include <QFileInfo>

#include "Objects.h"
#include "Text.h"
#include "host/package/Packager.h"
#include "host/pdf/JobOptions.h"
#include "host/pdf/PdfWriter.h"
#include "hostsdk/Books.h"
#include "hostsdk/Documents.h"
#include "hostsdk/Packages.h"
#include "hostsdk/PDFExport.h"

namespace host::sdk {
namespace {

// Writes with the runtime's progress window, if any; kCancel when the user cancelled.
ErrorCode WriteWithProgress(Runtime& runtime, const std::vector<PdfPart>& parts, const PdfExportSettings& settings,
                            const QString& title, const QString& output, QString* error) {
    // With no progress window this always answers true, so the write is never cancelled. Otherwise
    // a false answer cancels it before the next page.
    const auto progress = [&runtime](int written, int total) {
        return !runtime.exportProgress || runtime.exportProgress(written, total);
    };
    const bool written = WritePdf(parts, settings, title, output, error, nullptr, progress);
    // This runs after success, failure and cancellation alike, so a progress window is always told
    // the export ended.
    if (runtime.exportEnded) runtime.exportEnded();
    if (written) return kSuccess;
    // A cancel is told apart from a failure only by the error text matching kPdfWriteCancelled.
    return *error == QLatin1String(kPdfWriteCancelled) ? kCancel : kFailure;
}

// Answers ICommand with only the reference counting that Facet gives.
class Command : public Facet<ICommand> {
public:
    using Facet::Facet;
};

class PdfPrefs : public Facet<IPDFExportPrefs> {
public:
    // The settings belong to the owning command, so every setter below changes what that command's
    // Process writes with.
    PdfPrefs(Boss* boss, Runtime& runtime, PdfExportSettings& settings)
        : Facet(boss), runtime_(runtime), s_(settings) {}

    ErrorCode ReadJobOptions(const IDFile& file) override {
        // An injected fault fails the call before the file is read, leaving the settings
        // untouched.
        if (runtime_.GetFaults().Strikes(Faults::Kind::ReadJobOptions)) return kFailure;
        QString error;
        if (host::ReadJobOptions(Text(file), s_, &error)) return kSuccess;
        runtime_.Note(QStringLiteral("job options: ") + error);
        return kFailure;
    }
    bool GetUseDocumentBleed() const override { return s_.useDocumentBleed; }
    void SetUseDocumentBleed(bool use) override { s_.useDocumentBleed = use; }
    PMReal GetBleedTop() const override { return s_.bleed.top; }
    PMReal GetBleedBottom() const override { return s_.bleed.bottom; }
    PMReal GetBleedInside() const override { return s_.bleed.inside; }
    PMReal GetBleedOutside() const override { return s_.bleed.outside; }
    void SetBleed(PMReal top, PMReal bottom, PMReal inside, PMReal outside) override {
        // Edges takes top, bottom, inside and outside in the same order as the parameters.
        s_.bleed = Edges{top, bottom, inside, outside};
    }
    bool GetIncludeSlug() const override { return s_.includeSlug; }
    void SetIncludeSlug(bool include) override { s_.includeSlug = include; }
    bool GetExportSpreads() const override { return s_.spreads; }
    void SetExportSpreads(bool spreads) override { s_.spreads = spreads; }
    bool GetCropMarks() const override { return s_.cropMarks; }
    void SetCropMarks(bool on) override { s_.cropMarks = on; }
    bool GetBleedMarks() const override { return s_.bleedMarks; }
    void SetBleedMarks(bool on) override { s_.bleedMarks = on; }
    bool GetRegistrationMarks() const override { return s_.registrationMarks; }
    void SetRegistrationMarks(bool on) override { s_.registrationMarks = on; }
    bool GetColorBars() const override { return s_.colorBars; }
    void SetColorBars(bool on) override { s_.colorBars = on; }
    bool GetPageInfo() const override { return s_.pageInfo; }
    void SetPageInfo(bool on) override { s_.pageInfo = on; }
    PMReal GetMarksOffset() const override { return s_.marksOffset; }
    void SetMarksOffset(PMReal points) override { s_.marksOffset = points; }
    PMReal GetMarksWeight() const override { return s_.marksWeight; }
    void SetMarksWeight(PMReal points) override { s_.marksWeight = points; }

private:
    Runtime& runtime_;
    PdfExportSettings& s_;
};

class SysFileData : public Facet<ISysFileData> {
public:
    using Facet::Facet;
    void Set(const IDFile& file) override { file_ = file; }
    IDFile Get() const override { return file_; }

private:
    IDFile file_;
};

// The PDF export of a document's pages.
class PdfExportCommand : public CommandBoss {
public:
    class OutputPages : public Facet<IOutputPages> {
    public:
        OutputPages(PdfExportCommand* boss) : Facet(boss), cmd_(boss) {}
        // Replaces any earlier page list. The list's database is matched against the open
        // documents only in Process.
        void InitializeFrom(const UIDList& pages, bool spreads) override {
            cmd_->db_ = pages.GetDataBase();
            cmd_->pages_.clear();
            for (std::int32_t i = 0; i < pages.Length(); ++i) cmd_->pages_.push_back(pages.At(i));
            cmd_->spreads_ = spreads;
        }
        // When no name is set, Process titles the PDF with the document's display name.
        void SetName(const PMString& name) override { cmd_->title_ = Text(name); }

    private:
        PdfExportCommand* cmd_;
    };

    PdfExportCommand(Ledger& ledger, Runtime& runtime) : CommandBoss(ledger, "PDF export command", kPDFExportCmdClass),
                                                       runtime_(runtime) {
        AddFacet(std::make_unique<Command>(this), "ICommand");
        AddFacet(std::make_unique<PdfPrefs>(this, runtime, settings_), "IPDFExportPrefs");
        file_ = AddFacet(std::make_unique<SysFileData>(this), "ISysFileData");
        AddFacet(std::make_unique<OutputPages>(this), "IOutputPages");
    }

    ErrorCode Process() override {
        const QString output = Text(file_->Get());
        DocumentBoss* document = nullptr;
        // If several open documents share the database, the last one in the runtime's order is
        // used.
        for (DocumentBoss* d : runtime_.Documents())
            if (d->DataBase() == db_) document = d;
        // Only one reason is noted, checked in this order: document, then output file, then pages.
        if (!document || output.isEmpty() || pages_.empty()) {
            runtime_.Note(QStringLiteral("PDF export: ") + (!document ? QStringLiteral("the pages belong to no open document")
                                                            : output.isEmpty() ? QStringLiteral("no output file")
                                                                               : QStringLiteral("no pages")));
            return kFailure;
        }
        PdfPart part{&document->Model(), {}};
        for (UID uid : pages_) {
            // Page UIDs count up from kFirstPageUID, so kFirstPageUID+2 gives index 2. A UID below
            // the first, or an index at or past the page count, fails the whole export.
            const int index = int(uid) - int(kFirstPageUID);
            if (uid < kFirstPageUID || index >= int(document->Model().pages.size())) {
                runtime_.Note(QStringLiteral("PDF export: a page that is not in %1").arg(document->Model().DisplayName()));
                return kFailure;
            }
            part.pages.push_back(index);
        }
        // The spreads flag from InitializeFrom overrides the preference for this write only;
        // settings_ itself is left as the plug-in set it.
        PdfExportSettings settings = settings_;
        settings.spreads = spreads_;
        QString error;
        const ErrorCode result =
            WriteWithProgress(runtime_, {part}, settings, title_.isEmpty() ? document->Model().DisplayName() : title_, output, &error);
        // A cancel is returned without a note, because only kFailure is noted.
        if (result == kFailure) runtime_.Note(QStringLiteral("PDF export: ") + error);
        return result;
    }

private:
    Runtime& runtime_;
    PdfExportSettings settings_;
    SysFileData* file_;
    IDataBase* db_ = nullptr;
    std::vector<UID> pages_;
    bool spreads_ = false;
    QString title_;
};

// Makes its preferences the session's, which the book export then uses.
class SetPdfPrefsCommand : public CommandBoss {
public:
    // Starting from a copy of the session's settings means a caller who changes only some
    // preferences keeps the rest.
    SetPdfPrefsCommand(Ledger& ledger, Runtime& runtime)
        : CommandBoss(ledger, "PDF export preferences command", kSetPDFExportPrefsCmdClass),
          runtime_(runtime),
          settings_(runtime.SessionPdfSettings()) {
        AddFacet(std::make_unique<Command>(this), "ICommand");
        AddFacet(std::make_unique<PdfPrefs>(this, runtime, settings_), "IPDFExportPrefs");
    }
    ErrorCode Process() override {
        // The whole set is copied back, replacing any session change made since this command was
        // created.
        runtime_.SessionPdfSettings() = settings_;
        return kSuccess;
    }

private:
    Runtime& runtime_;
    PdfExportSettings settings_;
};

// One PDF of a book's chapters with the session's PDF settings.
class BookExportCommand : public CommandBoss {
public:
    class Data : public Facet<IBookExportData> {
    public:
        explicit Data(BookExportCommand* boss) : Facet(boss), cmd_(boss) {}
        void SetBookFile(const IDFile& book) override { cmd_->book_ = Text(book); }
        void SetChapters(const UIDList& chapters) override {
            cmd_->chapters_.clear();
            for (std::int32_t i = 0; i < chapters.Length(); ++i) cmd_->chapters_.push_back(chapters.At(i));
        }
        void SetWholeBook(bool wholeBook) override { cmd_->whole_ = wholeBook; }
        void SetOutputFile(const IDFile& file, bool useFile) override {
            cmd_->output_ = Text(file);
            cmd_->useFile_ = useFile;
        }
        void SetExportFormat(ClassID format) override { cmd_->format_ = format; }
        // UI flags are accepted and ignored; this host shows no export dialog.
        void SetUIFlags(std::int32_t) override {}

    private:
        BookExportCommand* cmd_;
    };

    BookExportCommand(Ledger& ledger, Runtime& runtime)
        : CommandBoss(ledger, "book export command", kBookExportCmdClass), runtime_(runtime) {
        AddFacet(std::make_unique<Command>(this), "ICommand");
        AddFacet(std::make_unique<Data>(this), "IBookExportData");
    }

    ErrorCode Process() override {
        // Export sets result only when it reaches the write, so every earlier return leaves
        // kFailure.
        ErrorCode result = kFailure;
        QString error = Export(result);
        // An empty error comes only with kSuccess. A cancel keeps its own code and is not noted.
        if (error.isEmpty() || result == kCancel) return result;
        runtime_.Note(QStringLiteral("book export: ") + error);
        return kFailure;
    }

private:
    QString Export(ErrorCode& result) {
        // Any format other than PDF fails before the book is looked up.
        if (format_ != kPDFExportFormat) return QStringLiteral("only PDF is exported");
        // Asking the user for a file has no place in this host; the caller names it.
        if (!useFile_ || output_.isEmpty()) return QStringLiteral("no output file");
        BookBoss* book = runtime_.FindBook(book_);
        if (!book) return QStringLiteral("the book is not open: ") + book_;
        const QStringList& files = book->Model().Chapters();
        std::vector<int> chosen;
        // A whole-book export ignores any chapters that were set. whole_ starts true, so it is the
        // default.
        if (whole_) {
            for (int i = 0; i < files.size(); ++i) chosen.push_back(i);
        } else {
            for (UID uid : chapters_) {
                const int index = book->ChapterIndex(uid);
                // One unknown chapter fails the export before anything is loaded.
                if (index < 0) return QStringLiteral("a chapter that is not in the book");
                chosen.push_back(index);
            }
            // For example, chapters chosen in the order [3, 1] are written as [1, 3]. A chapter
            // set twice is written twice.
            std::sort(chosen.begin(), chosen.end());  // chapters go in book order
        }
        std::vector<Document> documents;
        QString error;
        // The parts below point into `documents`, which is not resized after this, so those
        // pointers stay valid through the write.
        if (!book->Model().LoadChapters(chosen, documents, &error)) return error;
        std::vector<PdfPart> parts;
        for (const Document& document : documents) parts.push_back(AllPages(document));
        // This is empty when the book has no chapters or no chapters were chosen.
        if (parts.empty()) return QStringLiteral("the book has no chapters");
        result = WriteWithProgress(runtime_, parts, runtime_.SessionPdfSettings(),
                                   QFileInfo(book->Model().FilePath()).completeBaseName(), output_, &error);
        return result == kSuccess ? QString() : error;
    }

    Runtime& runtime_;
    QString book_, output_;
    std::vector<UID> chapters_;
    bool whole_ = true, useFile_ = false;
    ClassID format_ = 0;
};

// A document or book packager; keeps what it packaged for the report.
class PackagerBoss : public Boss {
public:
    class Packager : public Facet<IPackager> {
    public:
        explicit Packager(PackagerBoss* boss) : Facet(boss), p_(boss) {}
        // Boss::Of gives null for a pointer that no host facet handed out, and Run then reports
        // nothing to package.
        void SetTarget(IPMUnknown* target) override { p_->target_ = Boss::Of(target); }
        void SetDestination(const IDFile& folder) override { p_->destination_ = Text(folder); }
        void SetCopyFonts(bool on) override { p_->options_.copyFonts = on; }
        void SetCopyLinkedGraphics(bool on) override { p_->options_.copyLinkedGraphics = on; }
        void SetUpdateGraphicLinks(bool on) override { p_->options_.updateGraphicLinks = on; }
        void SetUseDocumentHyphenationOnly(bool on) override { p_->options_.useDocumentHyphenationOnly = on; }
        void SetIncludeHiddenContent(bool on) override { p_->options_.includeHiddenContent = on; }
        void SetViewReport(bool on) override { p_->options_.viewReport = on; }
        void SetIncludeInterchangeCopy(bool on) override { p_->options_.includeInterchangeCopy = on; }
        void SetIncludePDF(bool on) override { p_->options_.includePdf = on; }
        ErrorCode Package() override { return p_->Package(); }
        // Before any successful package this gives a file made from an empty folder path.
        IDFile GetPackageFolder() const override { return File(p_->result_.folder); }

    private:
        PackagerBoss* p_;
    };

    PackagerBoss(Ledger& ledger, Runtime& runtime, ClassID classID)
        : Boss(ledger, classID == kBookPackagerClass ? "book packager" : "document packager", classID),
          runtime_(runtime) {
        AddFacet(std::make_unique<Packager>(this), "IPackager");
    }

    ErrorCode Package() {
        QString error = Run();
        if (error.isEmpty()) return kSuccess;
        runtime_.Note(QStringLiteral("package: ") + error);
        return kFailure;
    }
    // The last successful package; empty folder before one.
    const PackageResult& Result() const { return result_; }

private:
    QString Run() {
        if (runtime_.GetFaults().Strikes(Faults::Kind::Package)) return QStringLiteral("failure injected");
        // The target is kept as a raw pointer, so it is checked against the ledger before use in
        // case it was destroyed after SetTarget.
        if (!target_ || !GetLedger().Holds(target_)) return QStringLiteral("nothing to package");
        if (destination_.isEmpty()) return QStringLiteral("no destination");
        // The session's PDF settings are read when packaging runs, not when the options were set.
        options_.pdfSettings = runtime_.SessionPdfSettings();
        PackageResult result;
        QString error;
        bool ok = false;
        // The packager's class and the target's type must agree; a document packager given a book
        // falls to the error below.
        if (auto* doc = dynamic_cast<DocumentBoss*>(target_); doc && GetClass() == kDocumentPackagerClass) {
            ok = PackageDocument(doc->Model(), destination_, options_, result, &error);
        } else if (auto* book = dynamic_cast<BookBoss*>(target_); book && GetClass() == kBookPackagerClass) {
            // A book package has no report object of its own: it writes its report itself.
            ok = PackageBook(book->Model(), destination_, options_, result, &error) &&
                 WritePackageReport(result, true, &error);
        } else {
            return QStringLiteral("the target is not a ") +
                   (GetClass() == kBookPackagerClass ? QStringLiteral("book") : QStringLiteral("document"));
        }
        // result_ changes only on success, so after a failure Result still describes the previous
        // package.
        if (!ok) return error;
        result_ = result;
        return QString();
    }

    Runtime& runtime_;
    Boss* target_ = nullptr;
    QString destination_;
    PackageOptions options_;
    PackageResult result_;
};

class PackageReport : public Facet<IPackageReport> {
public:
    PackageReport(Boss* boss, Runtime& runtime) : Facet(boss), runtime_(runtime) {}
    // The two integer arguments are ignored.
    bool WriteReport(const IPackager* packager, std::int32_t, std::int32_t, bool overwrite) override {
        if (runtime_.GetFaults().Strikes(Faults::Kind::Report)) return false;
        auto* boss = dynamic_cast<PackagerBoss*>(Boss::Of(packager));
        // Fails without a note when the packager is not one of the host's or has not yet packaged
        // successfully.
        if (!boss || boss->Result().folder.isEmpty()) return false;
        QString error;
        if (WritePackageReport(boss->Result(), overwrite, &error)) return true;
        runtime_.Note(QStringLiteral("package report: ") + error);
        return false;
    }

private:
    Runtime& runtime_;
};

}  // namespace

// Returns null for any other class. Each boss is owned by the runtime's ledger and stays kept
// until SetKept(false).
Boss* MakeHostObject(Runtime& runtime, ClassID classID) {
    Ledger& ledger = runtime.GetLedger();
    Boss* boss = nullptr;
    switch (classID) {
    case kPDFExportCmdClass: boss = ledger.Make<PdfExportCommand>(runtime); break;
    case kSetPDFExportPrefsCmdClass: boss = ledger.Make<SetPdfPrefsCommand>(runtime); break;
    case kBookExportCmdClass: boss = ledger.Make<BookExportCommand>(runtime); break;
    case kDocumentPackagerClass:
    case kBookPackagerClass: boss = ledger.Make<PackagerBoss>(runtime, classID); break;
    case kPackageReportClass:
        // The report object is a plain boss whose only interface is the report facet.
        boss = ledger.Make<Boss>("package report", classID);
        boss->AddFacet(std::make_unique<PackageReport>(boss, runtime), "IPackageReport");
        break;
    default: return nullptr;
    }
    return boss;
}

}  // namespace host::sdk
