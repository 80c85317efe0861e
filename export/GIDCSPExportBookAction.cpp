/*
 * Exports the host's active book for the Connector. It finds the book, opens each chapter to count
 * missing fonts, saves the book and loads the job's PDF preferences. It then runs the host's
 * book-export command into a claimed PDF path, and separately packages the book. Failures go
 * through Fail with a message key, and a cancelled export goes through Cancelled. ExportBook makes
 * the given book active while the command runs and restores the previous active book afterwards
 * when there was one.
 */
#include "GIDCSPExportBookAction.h"

#include "GCPTExportPaths.h"
#include "GIDCSPExportSupport.h"
#include "hostsdk/Books.h"
#include "hostsdk/HostOperations.h"
#include "hostsdk/Packages.h"
#include "hostsdk/Session.h"
#include "plugin/GIDCSPMessageKeys.h"

using namespace GIDCSPMessageKeys;
using namespace GIDCSPExportSupport;

namespace {

// The session's application interface, or null; both callers in this file check it before use.
InterfacePtr<IApplication> QueryApplication() { return InterfacePtr<IApplication>(GetExecutionContextSession()); }

// The book file's leaf name without its last extension; it is the base of both the PDF name and
// the package folder name.
GString BookName(const IBook* book) {
    return StripExtension(GPathName(GString(book->GetBookFile().GetNativePath())).LeafName());
}

}  // namespace

// Sets kBookEmptyOrInvalid when there is no application, no open book or no active book. It sets
// kNoCurrentBook only when the active book lacks the book interface. forget hands the pointer to
// the caller without releasing it here.
IBook* GIDCSPExportBookAction::QueryActiveBook(GStringKey& code) {
    InterfacePtr<IApplication> application = QueryApplication();
    if (!application || application->GetOpenBookCount() < 1 || !application->GetActiveBook()) {
        code = kBookEmptyOrInvalid;
        return nullptr;
    }
    InterfacePtr<IBook> book(application->GetActiveBook());
    if (!book) code = kNoCurrentBook;
    return book.forget();
}

std::int32_t GIDCSPExportBookAction::CheckChapterFonts(const IBook* book, GStringKey& code, GString& detail) {
    InterfacePtr<IBookContentList> chapters(book);
    if (!chapters) return 0;
    IDataBase* database = GetDataBase(chapters.get());
    std::int32_t total = 0;
    bool fontsUnknown = false;
    // The loop ends at the first chapter that sets `code`; fonts counted before that stay in the
    // total and the detail.
    for (std::int32_t i = 0; i < chapters->GetChapterCount() && code == 0; ++i) {
        const UID uid = chapters->GetNthChapter(i);
        // Chapter slots without a valid UID are skipped silently rather than reported.
        if (uid == kInvalidUID) continue;
        InterfacePtr<IBookContent> content(
            database ? static_cast<IBookContent*>(database->Instantiate(uid, kBookContentIID)) : nullptr);
        if (!content) {
            code = kInvalidDocument;
            break;
        }
        UIDRef opened;
        Utils<IOpenDocumentUtils> opener;
        // Each chapter is opened from its file; a missing utility or a failed open stops the scan
        // with kUnableToOpenDocument.
        if (!opener || opener->OpenDocument(content->GetFile(), opened) != kSuccess) {
            code = kUnableToOpenDocument;
            break;
        }
        InterfacePtr<IDocument> document(static_cast<IDocument*>(opened.Instantiate(kDocumentIID)));
        if (!document) {
            code = kInvalidDocument;  // left open: there is no document to close
            break;
        }
        // The chapter's own font code selects the book's message below; a chapter without a font
        // list does not end the scan, but is told when nothing else is.
        GStringKey fontCode = 0;
        GString fontDetail;
        if (const std::int32_t missing = CheckFonts(document.get(), fontCode, fontDetail); missing > 0) {
            total += missing;
            // Each chapter's list is preceded by a new line and the chapter's document name, e.g.
            // "\nCh1 : " followed by that chapter's numbered list.
            detail += GString(u"\n") + FromPMString(document->GetName()) + GString(u" : ") + fontDetail;
        }
        fontsUnknown |= fontCode == kCantRetrieveFonts;
        // The chapter is closed after every check, whatever its font result.
        if (Utils<IDocumentUtils> documents; documents) documents->CloseDocument(document.get(), 0, 1, 1);
    }
    // kCantRetrieveFonts is set only after the loop, so a chapter without a font list does not
    // stop later chapters from being scanned, and any earlier hard failure keeps its own code.
    if (code == 0 && fontsUnknown) code = kCantRetrieveFonts;
    return total;
}

ErrorCode GIDCSPExportBookAction::ExportBook(IBook* book, const GPathName& pdfPath) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kBookExportCmdClass));
    InterfacePtr<IBookExportData> data(command.get());
    Utils<IBookUtils> bookUtils;
    InterfacePtr<IApplication> application = QueryApplication();
    if (!command || !data || !bookUtils || !application) return kBookExportMissing;

    // The Book panel answers the selection of the active book only: show ours meanwhile.
    IPMUnknown* before = application->GetActiveBook();
    InterfacePtr<IPMUnknown> previous(before ? before->QueryInterface(kBookIID) : nullptr);
    // When the book is already active nothing is switched, so nothing is restored afterwards.
    const bool switched = previous.get() != book;
    if (switched) bookUtils->SetActiveBook(book);

    UIDList selected(GetDataBase(book));
    const std::int32_t chapterCount = bookUtils->GetSelectedChapters(book, selected);
    // No selection, or a selection of every chapter, exports the whole book; e.g. selecting 2 of 5
    // chapters exports just those 2.
    const bool wholeBook = selected.Length() == 0 || selected.Length() == chapterCount;

    data->SetBookFile(book->GetBookFile());
    data->SetChapters(selected);
    data->SetWholeBook(wholeBook);
    const IDFile output = ToIDFile(pdfPath);
    // The second argument is false only when the converted path is empty.
    data->SetOutputFile(output, !output.IsEmpty());
    data->SetExportFormat(kPDFExportFormat);
    data->SetUIFlags(kAllExportUIFlags);

    const ErrorCode result = CmdUtils::ProcessCommand(command.get());
    // Restored whatever the command answered, so a failed or cancelled export still gives back the
    // user's active book.
    if (switched && previous) bookUtils->SetActiveBook(previous.get());
    return result;
}

// Steps run in order: book, fonts over all chapters, save, PDF preferences, then export. A missing
// font stops everything before the preferences are touched.
bool GIDCSPExportBookAction::ExportPDF(GCPTSaveAsProperties& job, const GPathName& folder) {
    GStringKey code = 0;
    InterfacePtr<IBook> book(QueryActiveBook(code));
    if (!book) return Fail(code);

    GString fontDetail;
    if (const std::int32_t missing = CheckChapterFonts(book.get(), code, fontDetail); missing > 0) {
        // One missing font over the whole book selects the singular message, and more select the
        // plural.
        return Fail(missing == 1 ? kFontIsMissing : kFontsAreMissing, fontDetail);
    }
    if (book->IsModified()) book->Save();

    InterfacePtr<ICommand> prefsCommand(CmdUtils::CreateCommand(kSetPDFExportPrefsCmdClass));
    InterfacePtr<IPDFExportPrefs> prefs(prefsCommand.get());
    if (!prefs) return Fail(kUnableToRetrievePDFExportPrefs);
    if (!ApplyPDFSettings(job, prefs.get(), code)) return Fail(code);
    // ApplyPDFSettings only fills the command's data; the preferences take effect when this
    // command runs.
    if (CmdUtils::ProcessCommand(prefsCommand.get()) != kSuccess) return Fail(kUnableToApplyPDFExportPrefs);

    const GPathName pdfPath = MakePDFPath(folder, BookName(book.get()));
    const ErrorCode exported = ExportBook(book.get(), pdfPath);
    // The claimed PDF path is released on every failure, a cancel included.
    if (exported != kSuccess) GCPTExportPaths::ReleaseClaim(folder, pdfPath);
    if (exported == kCancel) return Cancelled();
    // A missing command has no key of its own: the message tells what the chapter scan met.
    if (exported == kBookExportMissing) return Fail(code);
    if (exported != kSuccess) return Fail(kPDFExportCommandNotFound);
    SetPDFPath(pdfPath);
    return true;
}

// The packager is created before the book is looked up, so a host without one fails with
// kCreatePackageNotFound even when no book is open.
bool GIDCSPExportBookAction::ExportPackage(const GPathName& folder) {
    InterfacePtr<IPackager> packager(CreatePackager(kBookPackagerClass));
    if (!packager) return Fail(kCreatePackageNotFound);
    GStringKey code = 0;
    InterfacePtr<IBook> book(QueryActiveBook(code));
    if (!book) return Fail(code);
    return Package(packager.get(), book.get(), BookName(book.get()), folder);
}
