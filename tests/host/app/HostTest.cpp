// The host in-process: plug-in loading and menus, the SDK objects, reference accounting and
// every injected fault, driven through the SDK interfaces as a plug-in calls them.
#include <functional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMenu>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Host.h"
#include "host/sdk/Objects.h"
#include "host/ui/MainWindow.h"
#include "hostsdk/Books.h"
#include "hostsdk/Documents.h"
#include "hostsdk/HostOperations.h"
#include "hostsdk/Packages.h"
#include "hostsdk/PDFExport.h"

namespace {

using hosttest::Sample;

// Wraps a Qt path as an IDFile through its UTF-16 form.
IDFile File(const QString& path) { return IDFile(path.toStdU16String()); }

// Writes a job-options file into the test folder and returns its path. The file sets compatibility
// level 1.5, no document bleed with an offset of 9 on each side, and crop marks, which the export
// tests then look for in the resulting PDF.
QString WriteJobOptions() {
    const QString path = hosttest::TestDir() + QStringLiteral("/Print.joboptions");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("<< /CompatibilityLevel 1.5 /UseDocumentBleed false /BleedOffset [9 9 9 9] /AddCropMarks true >> "
               "setdistillerparams\n");
    return path;
}

// Each test constructs the Qt application through hosttest::App before any host exists. MakeHost
// points the host at the plug-in folder only when asked, and quiets its runtime.
struct HostFixture : testing::Test {
    HostFixture() { hosttest::App(); }
    std::unique_ptr<host::Host> MakeHost(bool plugIns = false) {
        host::Host::Options options;
        if (plugIns) options.plugins = hosttest::PlugInFolder();
        auto h = std::make_unique<host::Host>(options);
        h->GetRuntime().SetQuiet(true);
        return h;
    }
};

TEST_F(HostFixture, PlugInMenusFollowStateUpdates) {
    auto h = MakeHost(true);
    EXPECT_TRUE(h->LoadPlugIns().isEmpty());
    host::MainWindow& w = h->Window();
    // Startup registered the items; the first state update names and disables them.
    EXPECT_EQ(h->PerformMenu(QStringLiteral("File/Test Export...")), host::Host::MenuResult::Disabled);
    EXPECT_EQ(h->PerformMenu(QStringLiteral("Book/Test Book Export...")), host::Host::MenuResult::Disabled);
    EXPECT_EQ(h->PerformMenu(QStringLiteral("File/No Such Item")), host::Host::MenuResult::Missing);
    QString error;
    ASSERT_TRUE(h->Open(Sample("Letter.lhd"), &error)) << error.toStdString();
    // Action states are updated by hand after each Open. Only then does the plug-in item take the
    // front document's name and become enabled.
    h->GetRuntime().UpdateActionStates();
    QAction* item = w.FindItem(QStringLiteral("File"), QStringLiteral("Test Export Letter.lhd..."));
    ASSERT_NE(item, nullptr);  // renamed after the front document
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Alt+Shift+T")));
    // Position 1301 sits between the host's Open (100) and Quit (10000).
    const QList<QAction*> file = w.MenuNamed(QStringLiteral("File"))->actions();
    EXPECT_GT(file.indexOf(item), file.indexOf(w.findChild<QAction*>(QStringLiteral("openAction"))));
    EXPECT_LT(file.indexOf(item), file.indexOf(w.findChild<QAction*>(QStringLiteral("quitAction"))));
    ASSERT_TRUE(h->Open(Sample("Travels.lhb"), &error));
    h->GetRuntime().UpdateActionStates();
    QAction* book = w.FindItem(QStringLiteral("Book"), QStringLiteral("Test Book Export..."));
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isEnabled());
    // ReferenceLeaks lists the interface references still held, and it must be empty once every
    // holder has released.
    EXPECT_TRUE(h->ReferenceLeaks().empty());
}

TEST_F(HostFixture, ResourceMenuAndBookSelectionReachThePlugIn) {
    auto h = MakeHost(true);
    h->LoadPlugIns();
    ASSERT_EQ(h->PerformMenu(QStringLiteral("Help/About Test Plug-In...")), host::Host::MenuResult::Performed);
    ASSERT_EQ(h->Alerts().size(), 1u);
    // Alerts records each alert the host showed, with its text and its answer.
    EXPECT_EQ(h->Alerts()[0].text, QStringLiteral("Test Plug-In\nby Morvale, version 1.0"));
    EXPECT_EQ(h->Alerts()[0].answer, 1);
    QString error;
    ASSERT_TRUE(h->Open(Sample("Travels.lhb"), &error));
    // Chapters are numbered from 1. On the three-chapter book "1,3" is accepted and "4" is
    // refused, and the plug-in then reports 2 of 3.
    ASSERT_TRUE(h->SelectChapters(QStringLiteral("1,3"), &error));
    EXPECT_FALSE(h->SelectChapters(QStringLiteral("4"), &error));
    ASSERT_EQ(h->PerformMenu(QStringLiteral("Book/Test Book Export...")), host::Host::MenuResult::Performed);
    EXPECT_EQ(h->Alerts().back().text, QStringLiteral("book: 2 of 3 chapters selected"));
    EXPECT_TRUE(h->ReferenceLeaks().empty());
}

TEST_F(HostFixture, EachBookKeepsItsPanelSelection) {
    auto h = MakeHost();
    const QString other = hosttest::TestDir() + QStringLiteral("/Other.lhb");
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A second book with one chapter, written as JSON that points at a sample chapter.
    file.write(QStringLiteral("{\"chapters\": [\"%1\"]}").arg(Sample("chapters/Chapter1.lhd")).toUtf8());
    file.close();
    QString error;
    ASSERT_TRUE(h->Open(Sample("Travels.lhb"), &error));
    ASSERT_TRUE(h->SelectChapters(QStringLiteral("1,3"), &error));
    ASSERT_TRUE(h->Open(other, &error)) << error.toStdString();
    // Opening the other book makes it the panel's book, and its selection is empty.
    EXPECT_TRUE(h->GetRuntime().SelectedChapters().empty());
    InterfacePtr<IApplication> application(GetExecutionContextSession());
    EXPECT_EQ(application->GetOpenBookCount(), 2);
    // Books() gives Travels first, because it was opened before the other book.
    host::sdk::BookBoss* travels = h->GetRuntime().Books().front();
    IPMUnknown* travelsBook = travels->Find(kBookIID);
    Utils<IBookUtils> panel;
    UIDList none(GetDataBase(travelsBook));
    // GetSelectedChapters returns the book's chapter count, 3, and fills the list only while the
    // panel shows that book.
    EXPECT_EQ(panel->GetSelectedChapters(travelsBook, none), 3);
    EXPECT_EQ(none.Length(), 0);  // the panel shows the other book
    // With Travels active again, its earlier selection "1,3" returns as two entries, and the
    // second one is Chapter3.
    panel->SetActiveBook(travelsBook);
    UIDList selected(GetDataBase(travelsBook));
    EXPECT_EQ(panel->GetSelectedChapters(travelsBook, selected), 3);
    ASSERT_EQ(selected.Length(), 2);
    InterfacePtr<IBookContent> third(static_cast<IBookContent*>(GetDataBase(travelsBook)->Instantiate(selected.At(1), kBookContentIID)));
    ASSERT_TRUE(third);
    EXPECT_TRUE(QString::fromStdU16String(third->GetFile().GetNativePath()).endsWith(QStringLiteral("Chapter3.lhd")));
}

TEST_F(HostFixture, ReferencesNotReleasedAreNamed) {
    auto h = MakeHost();
    QString error;
    ASSERT_TRUE(h->Open(Sample("Letter.lhd"), &error));
    // QueryUtils hands out a reference that no holder owns, so it outlives the scope below until
    // it is released by hand.
    IPMUnknown* utils = UtilsBoss::QueryUtils(kFrontDocumentUtilsIID);
    ASSERT_NE(utils, nullptr);
    {
        Utils<IFrontDocumentUtils> front;
        InterfacePtr<IPageList> pages(front->GetFrontDocument());
        ASSERT_TRUE(pages);
        ASSERT_EQ(h->ReferenceLeaks().size(), 2u);
    }
    // Once the scope's holders release, only the QueryUtils reference remains, named with its
    // interface and identifier.
    const std::vector<std::string> leaks = h->ReferenceLeaks();
    ASSERT_EQ(leaks.size(), 1u);
    EXPECT_NE(leaks[0].find("IFrontDocumentUtils (0x1D03E)"), std::string::npos) << leaks[0];
    utils->Release();
    EXPECT_TRUE(h->ReferenceLeaks().empty());
}

TEST_F(HostFixture, ClosedDocumentLivesUntilItsLastReference) {
    auto h = MakeHost();
    // Declared outside the scope so that the document reference outlives the Utils holders and the
    // close.
    InterfacePtr<IDocument> document;
    {
        Utils<IOpenDocumentUtils> open;
        UIDRef ref;
        ASSERT_EQ(open->OpenDocument(File(Sample("chapters/Chapter2.lhd")), ref), kSuccess);
        document.reset(static_cast<IDocument*>(ref.Instantiate(kDocumentIID)));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->GetName().ToUtf8(), "Chapter2.lhd");
        Utils<IDocumentUtils> documents;
        // Closing removes the document from the runtime's list, but the object stays alive while
        // the held reference keeps it.
        EXPECT_EQ(documents->CloseDocument(document.get(), 0, 1, 1), kSuccess);
    }
    EXPECT_EQ(h->GetRuntime().Documents().size(), 0u);
    EXPECT_EQ(document->GetName().ToUtf8(), "Chapter2.lhd");  // still usable while referenced
    ASSERT_EQ(h->ReferenceLeaks().size(), 1u);
    // The leak names both the interface and the document it belongs to.
    EXPECT_NE(h->ReferenceLeaks()[0].find("IDocument (0xE02) on document Chapter2.lhd"), std::string::npos);
    document.reset();
    EXPECT_TRUE(h->ReferenceLeaks().empty());
}

TEST_F(HostFixture, ExportsThroughTheCommandsCarryBoxesAndPages) {
    auto h = MakeHost();
    QString error;
    ASSERT_TRUE(h->Open(Sample("Travels.lhb"), &error));
    ASSERT_TRUE(h->Open(Sample("Brochure.lhd"), &error));
    const QString jobOptions = WriteJobOptions();
    const QString dir = hosttest::TestDir();
    {  // the document's second page, with the job options' bleed
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdClass));
        InterfacePtr<IPDFExportPrefs> prefs(command.get());
        InterfacePtr<ISysFileData> file(command.get());
        InterfacePtr<IOutputPages> output(command.get());
        ASSERT_TRUE(prefs && file && output);
        // Reading the job options fills this command's preferences, so crop marks are on at once.
        ASSERT_EQ(prefs->ReadJobOptions(File(jobOptions)), kSuccess);
        EXPECT_TRUE(prefs->GetCropMarks());
        file->Set(File(dir + QStringLiteral("/page2.pdf")));
        Utils<IFrontDocumentUtils> front;
        InterfacePtr<IPageList> pages(front->GetFrontDocument());
        UIDList list(GetDataBase(front->GetFrontDocument()));
        // ParsePageRange puts page 2 into the list, and InitializeFrom limits the export to that
        // page, giving a one-page PDF.
        ASSERT_EQ(pages->ParsePageRange(PMString::FromUtf8("2"), list), kSuccess);
        output->InitializeFrom(list, false);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    const QString pdf = dir + QStringLiteral("/page2.pdf");
    EXPECT_EQ(hosttest::PdfInfo(pdf, "Pages:"), "1");
    EXPECT_EQ(hosttest::PdfInfo(pdf, "PDF version:"), "1.5");
    const std::string trim = hosttest::PdfInfo(pdf, "TrimBox:"), bleed = hosttest::PdfInfo(pdf, "BleedBox:");
    ASSERT_FALSE(trim.empty());
    // A bleed box that differs from the trim box shows that the job options' bleed reached the
    // PDF.
    EXPECT_NE(trim, bleed);
    {  // the book with two chapters selected, through the session's preferences
        // This time the options go through the set-preferences command into the session's
        // preferences. The book export below has no preferences of its own, yet its PDF shows the
        // same bleed.
        InterfacePtr<ICommand> setPrefs(CmdUtils::CreateCommand(kSetPDFExportPrefsCmdClass));
        InterfacePtr<IPDFExportPrefs> prefs(setPrefs.get());
        ASSERT_EQ(prefs->ReadJobOptions(File(jobOptions)), kSuccess);
        ASSERT_EQ(CmdUtils::ProcessCommand(setPrefs.get()), kSuccess);
        InterfacePtr<IApplication> application(GetExecutionContextSession());
        IPMUnknown* book = application->GetActiveBook();
        ASSERT_TRUE(h->SelectChapters(QStringLiteral("1,3"), &error));
        Utils<IBookUtils> panel;
        UIDList chapters(GetDataBase(book));
        // The return value 3 is the chapter count, while chapters receives only the two selected
        // chapters.
        EXPECT_EQ(panel->GetSelectedChapters(book, chapters), 3);
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kBookExportCmdClass));
        InterfacePtr<IBookExportData> data(command.get());
        InterfacePtr<IBook> bookFile(book, kBookIID);
        data->SetBookFile(bookFile->GetBookFile());
        data->SetChapters(chapters);
        // SetWholeBook(false) limits the export to the chapters set above, which gives four pages
        // instead of six.
        data->SetWholeBook(false);
        data->SetOutputFile(File(dir + QStringLiteral("/book.pdf")), true);
        data->SetExportFormat(kPDFExportFormat);
        data->SetUIFlags(kAllExportUIFlags);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    EXPECT_EQ(hosttest::PdfInfo(dir + QStringLiteral("/book.pdf"), "Pages:"), "4");  // two chapters of two pages
    const std::string bookTrim = hosttest::PdfInfo(dir + QStringLiteral("/book.pdf"), "TrimBox:");
    EXPECT_EQ(bookTrim.substr(0, 14), trim.substr(0, 14));  // the same bleed and marks before the trim
    EXPECT_NE(bookTrim, hosttest::PdfInfo(dir + QStringLiteral("/book.pdf"), "BleedBox:"));
    EXPECT_TRUE(h->ReferenceLeaks().empty());
}

// Each fault: the operation succeeds without it and fails with it, and nothing leaks either way.
struct FaultCase {
    const char* fault;
    std::function<bool(host::Host&)> operation;  // true on success
};

// Takes over the reference that object carries and reports whether it offers interface I. The
// owned holder releases it either way, so the check leaves nothing held.
template <class I>
bool Has(IPMUnknown* object, PMIID iid = I::kDefaultIID) {
    InterfacePtr<IPMUnknown> owned(object);
    return InterfacePtr<I>(owned.get(), iid).get() != nullptr;
}

// For most classes, creating the command is the whole check. The set-preferences command is also
// processed, so a fault on its processing shows up.
bool ProcessNew(ClassID cls) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
    if (!command) return false;
    if (cls == kSetPDFExportPrefsCmdClass) return CmdUtils::ProcessCommand(command.get()) == kSuccess;
    return true;
}

// Packages the active book when cls is kBookPackagerClass, and the front document otherwise, into
// a folder under the test folder. When report is set it also writes a package report. The function
// returns false at the first step that fails.
bool PackageFront(const QString& folder, bool report, ClassID cls = kDocumentPackagerClass) {
    InterfacePtr<IPackager> packager(static_cast<IPackager*>(CreateObject(GetObjectModelInstance(), cls, kPackagerIID)));
    if (!packager) return false;
    if (cls == kBookPackagerClass) {
        InterfacePtr<IApplication> application(GetExecutionContextSession());
        packager->SetTarget(application->GetActiveBook());
    } else {
        Utils<IFrontDocumentUtils> front;
        packager->SetTarget(front->GetFrontDocument());
    }
    packager->SetDestination(File(hosttest::TestDir() + QLatin1Char('/') + folder));
    if (packager->Package() != kSuccess) return false;
    if (!report) return true;
    InterfacePtr<IPackageReport> r(static_cast<IPackageReport*>(
        CreateObject(GetObjectModelInstance(), kPackageReportClass, kPackageReportIID)));
    return r && r->WriteReport(packager.get(), 0, 0, true);
}

TEST_F(HostFixture, EveryFaultStrikesItsOperation) {
    // run is static, so each call of unique gives a new name, such as "a-1" and then "a-2" for the
    // faulted run. Packaging never reuses an earlier run's destination.
    static int run = 0;
    const auto unique = [](const char* stem) { return QStringLiteral("%1-%2").arg(QLatin1String(stem)).arg(++run); };
    // Each fault name is either a kind with a hexadecimal identifier, or the name of an operation.
    // It is paired with the operation it must make fail.
    const FaultCase cases[] = {
        {"class:0x2505", [](host::Host&) { return ProcessNew(kPDFExportCmdClass); }},
        {"class:0x2507", [](host::Host&) { return ProcessNew(kSetPDFExportPrefsCmdClass); }},
        {"class:0x1001B", [](host::Host&) { return ProcessNew(kBookExportCmdClass); }},
        {"process:0x2507", [](host::Host&) { return ProcessNew(kSetPDFExportPrefsCmdClass); }},
        {"iface:0x2507", [](host::Host&) { return Has<IPDFExportPrefs>(CmdUtils::CreateCommand(kPDFExportCmdClass)); }},
        {"iface:0xE03", [](host::Host&) { return Has<ISysFileData>(CmdUtils::CreateCommand(kPDFExportCmdClass)); }},
        {"iface:0x16318", [](host::Host&) { return Has<IOutputPages>(CmdUtils::CreateCommand(kPDFExportCmdClass)); }},
        {"iface:0x10012", [](host::Host&) { return Has<IBookExportData>(CmdUtils::CreateCommand(kBookExportCmdClass)); }},
        {"iface:0x1D03E", [](host::Host&) { return Utils<IFrontDocumentUtils>().get() != nullptr; }},
        {"iface:0x15F", [](host::Host&) { return Utils<IDocumentUtils>().get() != nullptr; }},
        {"iface:0x16309", [](host::Host&) { return Utils<IOpenDocumentUtils>().get() != nullptr; }},
        {"iface:0x10019", [](host::Host&) { return Utils<IBookUtils>().get() != nullptr; }},
        {"iface:0x10001", [](host::Host&) { return InterfacePtr<IApplication>(GetExecutionContextSession()).get() != nullptr; }},
        {"iface:0xAF04", [](host::Host&) { Utils<IFrontDocumentUtils> f; return InterfacePtr<IUsedFontList>(f->GetFrontDocument()).get() != nullptr; }},
        {"iface:0x10004", [](host::Host&) { InterfacePtr<IApplication> a(GetExecutionContextSession()); return InterfacePtr<IBookContentList>(a->GetActiveBook()).get() != nullptr; }},
        {"iface:0xE02", [](host::Host&) {
             Utils<IOpenDocumentUtils> open;
             UIDRef ref;
             if (open->OpenDocument(File(Sample("chapters/Chapter1.lhd")), ref) != kSuccess) return false;
             InterfacePtr<IDocument> doc(static_cast<IDocument*>(ref.Instantiate(kDocumentIID)));
             return doc.get() != nullptr;
         }},
        {"open", [](host::Host&) { Utils<IOpenDocumentUtils> open; UIDRef ref; return open->OpenDocument(File(Sample("chapters/Chapter3.lhd")), ref) == kSuccess; }},
        {"save", [](host::Host&) { Utils<IFrontDocumentUtils> f; Utils<IDocumentUtils> d; return d->SaveDocument(f->GetFrontDocument()) == kSuccess; }},
        {"save-book", [](host::Host&) { InterfacePtr<IApplication> a(GetExecutionContextSession()); InterfacePtr<IBook> b(a->GetActiveBook()); return b->Save() == kSuccess; }},
        {"read-joboptions", [](host::Host&) { InterfacePtr<ICommand> c(CmdUtils::CreateCommand(kPDFExportCmdClass)); InterfacePtr<IPDFExportPrefs> p(c.get()); return p->ReadJobOptions(File(WriteJobOptions())) == kSuccess; }},
        {"page-range", [](host::Host&) { Utils<IFrontDocumentUtils> f; InterfacePtr<IPageList> p(f->GetFrontDocument()); UIDList l(GetDataBase(f->GetFrontDocument())); return p->ParsePageRange(PMString::FromUtf8("1-"), l) == kSuccess; }},
        {"active-book", [](host::Host&) { InterfacePtr<IApplication> a(GetExecutionContextSession()); return a->GetActiveBook() != nullptr; }},
        {"class:0x13A09", [&](host::Host&) { return PackageFront(unique("a"), false); }},
        {"class:0x13A10", [&](host::Host&) { return PackageFront(unique("b"), false, kBookPackagerClass); }},
        {"package", [&](host::Host&) { return PackageFront(unique("c"), false); }},
        {"class:0x13A0B", [&](host::Host&) { return PackageFront(unique("d"), true); }},
        {"report", [&](host::Host&) { return PackageFront(unique("e"), true); }},
    };
    // A copy of a sample to save into, so the samples stay as they are.
    const QString copy = hosttest::TestDir() + QStringLiteral("/Letter.lhd");
    // Copies are made so that save and save-book write into the test folder, leaving the samples
    // unchanged.
    ASSERT_TRUE(QFile::copy(Sample("Letter.lhd"), copy));
    // The book and its chapters keep their relative layout under book/.
    QDir(hosttest::TestDir()).mkpath(QStringLiteral("book/chapters"));
    for (const char* f : {"Travels.lhb", "chapters/Chapter1.lhd", "chapters/Chapter2.lhd", "chapters/Chapter3.lhd"})
        ASSERT_TRUE(QFile::copy(Sample(f), hosttest::TestDir() + QStringLiteral("/book/") + QLatin1String(f)));
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case runs twice on a fresh host with the copied book and document open. The
        // operation must succeed without the fault and fail with it, and neither run may leave a
        // reference held.
        for (bool faulted : {false, true}) {
            auto h = MakeHost();
            QString error;
            ASSERT_TRUE(h->Open(hosttest::TestDir() + QStringLiteral("/book/Travels.lhb"), &error)) << error.toStdString();
            ASSERT_TRUE(h->Open(copy, &error));
            if (faulted) {
                // AddFault refuses a malformed name and explains why in error, so the streamed
                // message shows what went wrong.
                ASSERT_TRUE(h->AddFault(QString::fromUtf8(c.fault), &error)) << error.toStdString();
            }
            EXPECT_EQ(c.operation(*h), !faulted);
            EXPECT_TRUE(h->ReferenceLeaks().empty());
        }
    }
}

TEST_F(HostFixture, FaultOccasionsAndNames) {
    auto h = MakeHost();
    QString error;
    ASSERT_TRUE(h->Open(Sample("Letter.lhd"), &error));
    // "@2" sets the occasion on which the fault first strikes. The first lookup succeeds, and
    // every lookup from the second one on fails.
    ASSERT_TRUE(h->AddFault(QStringLiteral("iface:0x1D03E@2"), &error));
    EXPECT_TRUE(Utils<IFrontDocumentUtils>().get());   // the first occasion succeeds
    EXPECT_FALSE(Utils<IFrontDocumentUtils>().get());  // from the second on it fails
    EXPECT_FALSE(Utils<IFrontDocumentUtils>().get());
    // Each name must be refused with a message: an unknown word, a kind without an identifier,
    // "save" given an identifier, a non-hex identifier, and occasion 0.
    for (const char* bad : {"nonsense", "class", "save:0x1", "iface:zz", "open@0"}) {
        EXPECT_FALSE(h->AddFault(QString::fromUtf8(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
}

}  // namespace
